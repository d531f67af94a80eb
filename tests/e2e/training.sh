#!/usr/bin/env bash
# Training on the real binary: "qualdomini --formacion" on a pharmacy's home
# shows the training band and caption, starts its own service simulator, and
# a guided substitution case is worked through from the keyboard, confirmed
# and charged; the pharmacy's own files stay byte for byte as they were and
# the simulator ends with the station.
QUALDOMINI=$1
DEMO=$2
. "$(dirname "$0")/lib.sh"

home=$(new_home)
"$DEMO" "$home" >/dev/null || fail "qualdomini-demo falló"
# Every file of the pharmacy's home; the test's own station.log and the
# user's window settings (.config) are not the pharmacy's.
fingerprint() {
    (cd "$home" && find . \( -path ./formacion -o -path ./.config -o -path ./station.log \) -prune -o -type f -print |
        sort | xargs sha256sum)
}
before=$(fingerprint)
# Read-only as well, for a run that is not root (root writes through it).
find "$home" -type f -exec chmod a-w {} +
training="$home/formacion"

start_station "$home" --formacion
wait_until 30 window_shown || fail "la ventana de formación no apareció"
[ -n "$(windows_titled 'FORMACIÓN - *')" ] || fail "el título no dice FORMACIÓN: $(xdotool getwindowname "$(station_window)")"
simulator=$(pgrep -f "recas-sim --port 0 --data $training/recas-sim.json" | head -n 1)
[ -n "$simulator" ] || fail "la formación no arrancó su simulador"
wait_until 30 in_sale || fail "la formación no entró en venta"
echo "ok - la estación abre en formación con su propio simulador"

# The guided case shows the CIP to use; choosing it types nothing.
press F11
sleep 1
press alt+f
sleep 0.5
xdotool key Return
wait_until 10 test -n "$(windows_titled 'Casos de práctica')" || fail "no se abrieron los casos de práctica"
xdotool key Down
sleep 0.3
xdotool key Escape
wait_until 10 test -z "$(windows_titled 'Casos de práctica')" || fail "los casos de práctica no se cerraron"

# Sustitución: the CIP, the generic scanned for the prescribed brand, the
# substitution chosen with keys, F3 with a billing document.
type_text SANC680105IJKL03
press Return
log="$training/Datos/RSeslog.txt"
wait_until 20 grep -q 'ConsultaDispensacionesPendientesRespuesta' "$log" || fail "no se consultaron las pendientes"
type_text 712794
press Return
sleep 0.5
press alt+s
sleep 0.3
xdotool key --delay 100 Tab Down Return Return Down Return
sleep 0.3
xdotool key Return
sleep 0.5
press F3
wait_until 10 dialog_shown || fail "no se pidió el documento de facturación"
dialog=$(windows_titled 'QUALDO mini' | tail -n 1)
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool type --delay 30 F-0001
xdotool key Return
wait_until 20 grep -q '<RECAS_CNMedicamentoDispensado>712794</RECAS_CNMedicamentoDispensado>' "$log" ||
    fail "la confirmación no llevó el sustituto: $(grep -a Confirmacion "$log" | tail -n 1)"
echo "ok - el caso de sustitución se confirma desde el teclado"

# The sale opens with the pack; F10 and Enter charge it with a training receipt.
wait_until 20 in_sale || fail "la venta no se abrió tras confirmar"
sleep 1
press F10
wait_until 10 dialog_shown || fail "no se abrió el cobro"
dialog=$(windows_titled 'QUALDO mini' | tail -n 1)
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool key Return
receipt="$training/Datos/recibos/T1-000001.pdf"
wait_until 20 test -s "$receipt" || fail "no hay recibo de la venta de formación"
pdftotext "$receipt" - | grep -q 'FORMACIÓN - SIN VALIDEZ' || fail "el recibo no dice FORMACIÓN - SIN VALIDEZ"
echo "ok - la venta de formación se cobra con un recibo sin validez"

# Ended, or a zombie waiting for whoever adopted it to reap it.
simulator_ended() { [ ! -e "/proc/$simulator" ] || [ "$(awk '{print $3}' "/proc/$simulator/stat" 2>/dev/null)" = Z ]; }
kill -9 "$STATION_PID"
wait_until 10 simulator_ended || fail "el simulador siguió vivo tras matar la estación"
find "$home" -type f -not -path "$training/*" -exec chmod u+w {} +
[ "$(fingerprint)" = "$before" ] || fail "la formación cambió archivos de la farmacia: $(diff <(echo "$before") <(fingerprint))"
echo "ok - los archivos de la farmacia siguen iguales y el simulador terminó con la estación"
