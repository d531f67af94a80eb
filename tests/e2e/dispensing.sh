#!/usr/bin/env bash
# A whole dispensation on the real binary against recas-sim: the CIP typed on
# the keyboard, one pack scanned as its 13-digit barcode and again as its
# 6-digit code, F3, the billing document typed into the dialog, the
# confirmation sent; the exchange log holds the exact request, the hand-over
# file the exact record, and the station hands control back to the
# management program.
QUALDOMINI=$1
RECAS_SIM=$2
DATA=$3
. "$(dirname "$0")/lib.sh"

CIP=GAMA550318512345

dispensing_station "$DATA"
show_pending "$CIP"
echo "ok - el CIP tecleado consulta las pendientes"

# The same pack twice: as the barcode of the box and as its national code.
type_text 8470006543214
press Return
type_text 654321
press Return
confirm_omeprazol "$DATA"
[ "$(stat -c %a "$home/datos/Dispensado.txt")" = 600 ] || fail "Dispensado.txt debe ser sólo del usuario"
echo "ok - RSeslog.txt tiene la confirmación exacta"
echo "ok - Dispensado.txt tiene el registro exacto"

# Mode 1: control goes back to the management program and the window hides.
wait_until 10 file_is "$home/TestVent" 2 || fail "la bandera no es 2: $(cat "$home/TestVent")"
window_hidden() { [ -z "$(station_window)" ]; }
wait_until 10 window_hidden || fail "la ventana sigue visible"
process_ended "$STATION_PID" && fail "la estación terminó"
echo "ok - en modo 1 la bandera vuelve a 2 y la ventana se oculta"
