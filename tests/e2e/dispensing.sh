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

home=$(new_home)
"$RECAS_SIM" --port 0 --data "$DATA/recas/sim-data.json" --log "$home/sim.log" >"$home/sim.out" 2>&1 &
E2E_PIDS+=("$!")
wait_until 10 grep -q 'escuchando en' "$home/sim.out" || fail "recas-sim no arrancó: $(cat "$home/sim.out")"
url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$home/sim.out")

# Called up by the management program (flag "1"): e-prescription dispensing.
mkdir -p "$home/datos"
printf '"16000123"\r\n"farmacia123"\r\n""\r\n""\r\n""\r\n0\r\n0\r\n' >"$home/datos/ReConfigL"
printf '[service]\nurl=%s\ntimeout=10\n' "$url" >"$home/RecasClient.ini"
printf 1 >"$home/TestVent"
QUALDOMINI_SERVICE_PASSWORD=clave-de-prueba start_station "$home"
wait_until 20 window_shown || fail "la ventana de la estación no apareció: $(cat "$home/station.log")"
wait_until 10 file_is "$home/TestVent" 0 || fail "la estación no tomó la bandera 1"

log="$home/datos/RSeslog.txt"
type_text "$CIP"
press Return
wait_until 20 grep -q 'WS_RECAS_ConsultaDispensacionesPendientesRespuesta' "$log" 2>/dev/null ||
    fail "no se consultaron las dispensaciones pendientes: $(cat "$home/station.log")"
echo "ok - el CIP tecleado consulta las pendientes"

# The same pack twice: as the barcode of the box and as its national code.
type_text 8470006543215
press Return
type_text 654321
press Return
press F3
wait_until 10 dialog_shown || fail "no se pidió el documento de facturación"
dialog=$(windows_titled 'QUALDO mini' | tail -n 1)
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool type --delay 30 F-0100
xdotool key Return

request='<WS_RECAS_ConfirmacionDispensacionesPendientes><RECAS_CodigoFarmacia>16000123</RECAS_CodigoFarmacia><RECAS_CIPPaciente>GAMA550318512345</RECAS_CIPPaciente><RECAS_Dispensacion><RECAS_CNMedicamentoPrescrito>654321</RECAS_CNMedicamentoPrescrito><RECAS_DescripMedicamentoPrescrito>OMEPRAZOL PENSA 20 MG 28 CAPSULAS</RECAS_DescripMedicamentoPrescrito><RECAS_EnvasesDispensados>2</RECAS_EnvasesDispensados><RECAS_IdDocFacturacion>F-0100</RECAS_IdDocFacturacion></RECAS_Dispensacion></WS_RECAS_ConfirmacionDispensacionesPendientes>'
wait_until 20 grep -q 'WS_RECAS_ConfirmacionDispensacionesPendientesRespuesta' "$log" 2>/dev/null ||
    fail "no se envió la confirmación: $(cat "$home/station.log")"
grep -qxF "$request"$'\r' "$log" || fail "RSeslog.txt no tiene la confirmación exacta: $(grep -a Confirmacion "$log" | head -n 1)"
echo "ok - RSeslog.txt tiene la confirmación exacta"

wait_until 10 cmp -s "$home/datos/Dispensado.txt" "$DATA/dispensing/e2e-dispensado.txt" ||
    fail "Dispensado.txt no es el esperado: $(od -c "$home/datos/Dispensado.txt" | head -n 20)"
[ "$(stat -c %a "$home/datos/Dispensado.txt")" = 600 ] || fail "Dispensado.txt debe ser sólo del usuario"
echo "ok - Dispensado.txt tiene el registro exacto"

# Mode 1: control goes back to the management program and the window hides.
wait_until 10 file_is "$home/TestVent" 2 || fail "la bandera no es 2: $(cat "$home/TestVent")"
window_hidden() { [ -z "$(station_window)" ]; }
wait_until 10 window_hidden || fail "la ventana sigue visible"
process_ended "$STATION_PID" && fail "la estación terminó"
echo "ok - en modo 1 la bandera vuelve a 2 y la ventana se oculta"
