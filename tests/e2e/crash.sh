#!/usr/bin/env bash
# A charge killed half-way on the real binary: the station, armed to die by
# SIGKILL right after the sale reached VenDido, is started again; it finishes
# the charge once (the ticket file gets the sale, VenTmp stays empty), tells
# the pharmacist, and the sale is not back on screen to be charged twice.
QUALDOMINI=$1
DEMO=$2
. "$(dirname "$0")/lib.sh"

focus_dialog() {
    local window
    window=$(windows_titled 'QUALDO mini' | tail -n 1)
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}
# count TEXT FILE: lines holding the text (0 for a missing file).
count() {
    if [ -f "$2" ]; then grep -c -a "$1" "$2" || true; else echo 0; fi
}

home=$(new_home)
"$DEMO" "$home" >/dev/null || fail "qualdomini-demo falló"
export QUALDOMINI_FAULT_POINT=charge.vendido
start_station "$home"
unset QUALDOMINI_FAULT_POINT
first=$STATION_PID
wait_until 30 in_sale || fail "la estación no entró en venta"
wait_until 10 dialog_gone || fail "la ventana de copia de seguridad no se cerró"

type_text 712786
press Return
sleep 0.5
press F2
sleep 1
if dialog_shown; then
    focus_dialog
    xdotool key Escape
    echo "SKIP: el código tecleado no pasó a la venta"
    exit 77
fi
press F10
wait_until 10 dialog_shown || fail "F10 no abrió la ventana de cobro"
focus_dialog
xdotool key Return
wait_until 10 process_ended "$first" || fail "la estación no se detuvo en el punto charge.vendido"
day=$(date +%Y%m%d)
[ "$(count '<TICKET>' "$home/Datos/VenDido")" = 1 ] || fail "VenDido debería tener la venta"
[ "$(count '<TICKET>' "$home/Datos/tickets/$day.tk")" = 0 ] || fail "el ticket no debería estar escrito aún"
echo "ok - la estación muere tras escribir VenDido"

start_station "$home"
wait_until 30 dialog_shown || fail "al volver a empezar no se avisó de la venta completada"
if [ -n "${E2E_SCREENSHOTS:-}" ]; then
    import -window root "$E2E_SCREENSHOTS/crash-restart.png" 2>/dev/null || true
fi
focus_dialog
xdotool key Escape
wait_until 30 in_sale || fail "la estación no volvió a la venta"
wait_until 10 dialog_gone || fail "el aviso no se cerró"
sleep 1
[ "$(count '<TICKET>' "$home/Datos/VenDido")" = 1 ] || fail "VenDido tiene la venta dos veces"
[ "$(count '<TICKET>' "$home/Datos/tickets/$day.tk")" = 1 ] || fail "el ticket del día no tiene la venta una vez"
[ -f "$home/Datos/VenTmp" ] && [ ! -s "$home/Datos/VenTmp" ] || fail "VenTmp debería quedar vacío"
[ ! -e "$home/Datos/sistema/cobro.int" ] || fail "el registro de cobro debería haberse borrado"
[ "$(grep -c '^VENTA|.*|RECUPERADO|' "$home/Datos/tickets/diario.txt")" = 1 ] \
    || fail "el diario debería tener la venta una vez, marcada como recuperada"
echo "ok - al volver a empezar el cobro se completa una sola vez"
