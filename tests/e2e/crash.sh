#!/usr/bin/env bash
# A charge killed half-way on the real binary: the station, armed to die by
# SIGKILL right after the sale reached VenDido, is started again; it finishes
# the charge once (the ticket file gets the sale, VenTmp stays empty), tells
# the pharmacist, and the sale is not back on screen to be charged twice.
# Then a confirmation killed right after the service accepted it: the next
# start hands its packs over once, with the records the usual hand-over
# writes, and tells the pharmacist.
QUALDOMINI=$1
DEMO=$2
RECAS_SIM=$3
DATA=$4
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

# A confirmation the service accepted, killed before the hand-over.
export QUALDOMINI_FAULT_POINT=confirm.answer
dispensing_station "$DATA"
unset QUALDOMINI_FAULT_POINT
first=$STATION_PID
show_pending GAMA550318512345
type_text 8470006543214
press Return
type_text 654321
press Return
press F3
wait_until 10 dialog_shown || fail "no se pidió el documento de facturación"
focus_dialog
xdotool type --delay 30 F-0100
xdotool key Return
wait_until 20 process_ended "$first" || fail "la estación no se detuvo en el punto confirm.answer"
grep -q 'WS_RECAS_ConfirmacionDispensacionesPendientesRespuesta' "$log" || fail "el servicio no respondió a la confirmación"
[ ! -s "$home/datos/Dispensado.txt" ] || fail "Dispensado.txt no debería tener nada aún"
echo "ok - la estación muere con la confirmación aceptada y sin pasar a ventas"

printf 1 >"$home/TestVent"
QUALDOMINI_SERVICE_PASSWORD=clave-de-prueba start_station "$home"
wait_until 30 dialog_shown || fail "al volver a empezar no se avisó de la confirmación pasada a ventas"
focus_dialog
xdotool key Escape
wait_until 10 dialog_gone || fail "el aviso no se cerró"
cmp -s "$home/datos/Dispensado.txt" "$DATA/dispensing/e2e-dispensado.txt" ||
    fail "Dispensado.txt no es el del paso a ventas normal: $(od -c "$home/datos/Dispensado.txt" | head -n 20)"
[ ! -e "$home/datos/sistema/confirma.int" ] || fail "la nota de la confirmación debería haberse borrado"
kill "$STATION_PID"
wait "$STATION_PID" 2>/dev/null || true

printf 1 >"$home/TestVent"
QUALDOMINI_SERVICE_PASSWORD=clave-de-prueba start_station "$home"
wait_until 20 window_shown || fail "la ventana de la estación no apareció"
sleep 2
dialog_shown && fail "el aviso se repitió al volver a empezar"
cmp -s "$home/datos/Dispensado.txt" "$DATA/dispensing/e2e-dispensado.txt" || fail "Dispensado.txt cambió otra vez"
echo "ok - al volver a empezar la confirmación pasa a ventas una sola vez"
