#!/usr/bin/env bash
# The e-prescription service on the real binary: a patient's CIP typed on the
# station's window queries recas-sim and logs the exchange; with no service
# listening the station tells the pharmacist so.
QUALDOMINI=$1
RECAS_SIM=$2
DATA=$3
. "$(dirname "$0")/lib.sh"

CIP=GAMA550318512345

# start_sim HOME: recas-sim on a free port; sets SIM_URL.
start_sim() {
    local home=$1
    "$RECAS_SIM" --port 0 --data "$DATA/sim-data.json" --log "$home/sim.log" >"$home/sim.out" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 grep -q 'escuchando en' "$home/sim.out" || fail "recas-sim no arrancó: $(cat "$home/sim.out")"
    SIM_URL=$(grep -o 'http://127.0.0.1:[0-9]*/' "$home/sim.out")
}

# station_home HOME URL: the pharmacy's settings, the service address, and
# the flag that keeps the station on e-prescription dispensing.
station_home() {
    local home=$1 url=$2
    mkdir -p "$home/datos"
    printf '"16000123"\r\n"farmacia123"\r\n""\r\n""\r\n""\r\n0\r\n0\r\n' >"$home/datos/ReConfigL"
    printf '[service]\nurl=%s\ntimeout=10\n' "$url" >"$home/RecasClient.ini"
    printf 1 >"$home/TestVent"
}

# --all: xdotool joins its conditions with "or" unless told otherwise.
visible_windows() { xdotool search --all --onlyvisible --pid "$STATION_PID" --name '.' 2>/dev/null; }
window_count_is() { [ "$(visible_windows | wc -l)" -eq "$1" ]; }

# type_cip: the patient's CIP typed on the station's window, then Enter.
type_cip() {
    wait_until 20 window_shown || fail "la ventana de la estación no apareció: $(cat "$home/station.log")"
    wait_until 10 file_is "$home/TestVent" 0 || fail "la estación no tomó la bandera 1"
    type_text "$CIP"
    press Return
}

# The pending query against the simulator: the exact request in the log, the
# normalised answer in xmlout.
home=$(new_home)
start_sim "$home"
station_home "$home" "$SIM_URL"
QUALDOMINI_SERVICE_PASSWORD=clave-de-prueba start_station "$home"
type_cip
wait_until 20 grep -q 'SESCAM_EXE_000' "$home/datos/RSeslog.txt" 2>/dev/null ||
    fail "no hay respuesta en RSeslog.txt: $(cat "$home/station.log")"
request='<WS_RECAS_ConsultaDispensacionesPendientes><RECAS_CodigoFarmacia>16000123</RECAS_CodigoFarmacia><RECAS_CIPPaciente>GAMA550318512345</RECAS_CIPPaciente></WS_RECAS_ConsultaDispensacionesPendientes>'
grep -qxF "$request"$'\r' "$home/datos/RSeslog.txt" || fail "RSeslog.txt no tiene la petición exacta"
wait_until 10 cmp -s "$home/datos/xmlout" "$DATA/e2e-pending-xmlout.txt" ||
    fail "xmlout no es la respuesta normalizada: $(diff <(tr -d '\r' <"$DATA/e2e-pending-xmlout.txt") <(tr -d '\r' <"$home/datos/xmlout"))"
grep -q 'clave-de-prueba' "$home/datos/RSeslog.txt" "$home/datos/xmlout" "$home/sim.log" && fail "la clave aparece en un archivo"
[ "$(stat -c %a "$home/datos/RSeslog.txt")" = 600 ] || fail "RSeslog.txt debe ser sólo del usuario"
grep -qF "$request" "$home/sim.log" || fail "recas-sim no registró la petición"
echo "ok - la consulta de pendientes queda en RSeslog.txt y xmlout"
kill "$STATION_PID"
wait_until 10 process_ended "$STATION_PID" || fail "la estación no terminó"

# No service listening: "Error -3" and its text, the alert closed with Escape.
home=$(new_home)
station_home "$home" "http://127.0.0.1:9/"
QUALDOMINI_SERVICE_PASSWORD=clave-de-prueba start_station "$home"
type_cip
wait_until 20 grep -q 'Error -3 Servicio Web no disponible o sin conexi' "$home/datos/RSeslog.txt" 2>/dev/null ||
    fail "RSeslog.txt no registra el error -3"
line=$(grep -a 'Error -3' "$home/datos/RSeslog.txt" | iconv -f WINDOWS-1252 -t UTF-8 | tr -d '\r')
[ "$line" = "Error -3 Servicio Web no disponible o sin conexión" ] || fail "línea de error inesperada: $line"
[ ! -e "$home/datos/xmlout" ] || fail "sin respuesta no debe escribirse xmlout"
show_windows() {
    local w
    for w in $(visible_windows); do echo "$w $(xdotool getwindowname "$w") $(xdotool getwindowgeometry "$w" | tr '\n' ' ')"; done
}
wait_until 10 window_count_is 2 || fail "no se mostró el mensaje de error: $(show_windows)"
alert=""
for w in $(visible_windows); do
    width=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[1] }')
    [ "$width" -lt 1000 ] && alert=$w
done
[ -n "$alert" ] || fail "no se encuentra la ventana del mensaje"
xdotool windowfocus --sync "$alert" 2>/dev/null || xdotool windowfocus "$alert"
xdotool key --delay 30 Escape
wait_until 10 window_count_is 1 || fail "Escape no cerró el mensaje"
process_ended "$STATION_PID" && fail "la estación terminó tras el error"
echo "ok - sin servicio se muestra el error -3"
