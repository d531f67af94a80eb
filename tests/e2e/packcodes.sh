#!/usr/bin/env bash
# Packs read from their 2D code on the real binary against recas-sim: in the
# pending view the element string typed as keys, the group separator sent as
# Ctrl+] (character 29), counts on its line as the 13-digit barcode does; an
# expired pack is refused with the message window and counts nowhere; the
# confirmation is the same as with two linear scans, and the traceability log
# holds the pack taken, then again with its billing document.
QUALDOMINI=$1
RECAS_SIM=$2
DATA=$3
. "$(dirname "$0")/lib.sh"

CIP=GAMA550318512345
SHOTS=${QM_E2E_SHOTS:-}

dispensing_station "$DATA"
show_pending "$CIP"
echo "ok - la vista de pendientes"

shot() { [ -z "$SHOTS" ] || import -window root "$SHOTS/$1.png"; }

# scan_2d FIELDS...: the fields of an element string, character 29 between them.
scan_2d() {
    local first=1 field
    for field in "$@"; do
        [ $first = 1 ] || press ctrl+bracketright
        first=0
        type_text "$field"
    done
    press Return
}

trace="$home/datos/trazabilidad/$(date +%Y%m%d).txt"
# OMEPRAZOL PENSA, national code 654321, expiring in 2099.
scan_2d ']d2010847000654321417991231' '10LOTE-E2E' '21SERIE0001'
wait_until 10 test -s "$trace" || fail "el envase no se anotó en la trazabilidad: $(cat "$home/station.log")"
dialog_shown && { shot fallo-2d; fail "el envase 2D mostró un mensaje"; }
line=$(head -n 1 "$trace" | tr -d '\r')
case "$line" in
*'"GAMA550318512345","654321","08470006543214","LOTE-E2E","SERIE0001","31/12/2099",""') ;;
*) fail "línea de trazabilidad inesperada: $line" ;;
esac
[ "$(stat -c %a "$trace")" = 600 ] || fail "la trazabilidad debe ser sólo del usuario"
echo "ok - el envase 2D se cuenta y queda en la trazabilidad"
shot envase-2d

# The same product, expired in January 2020: the message window, nothing counted.
scan_2d '010847000654321417200100' '10LOTE-VIEJO' '21SERIE0002'
wait_until 10 dialog_shown || fail "el envase caducado no mostró el mensaje"
shot caducado
alert=$(windows_titled 'QUALDO mini' | tail -n 1)
xdotool windowfocus --sync "$alert" 2>/dev/null || xdotool windowfocus "$alert"
xdotool key --delay 30 Escape
wait_until 10 dialog_gone || fail "Escape no cerró el mensaje"
[ "$(wc -l <"$trace")" = 1 ] || fail "el envase caducado se anotó"
echo "ok - el envase caducado se rechaza con el mensaje"

# The second pack as its linear barcode; had the expired pack been counted,
# this one would be one too many and the confirmation would differ.
type_text 8470006543214
press Return
confirm_omeprazol "$DATA"
echo "ok - la confirmación es la misma que con dos lecturas lineales"

wait_until 10 test "$(wc -l <"$trace")" = 2 || fail "la trazabilidad no recibió el documento: $(cat "$trace")"
line=$(tail -n 1 "$trace" | tr -d '\r')
case "$line" in
*'"654321","08470006543214","LOTE-E2E","SERIE0001","31/12/2099","F-0100"') ;;
*) fail "línea con documento inesperada: $line" ;;
esac
echo "ok - la trazabilidad recibe el documento de facturación"
