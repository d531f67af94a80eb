# Helpers for the end-to-end tests: the real station binary under a virtual X
# display, driven with real key presses from xdotool. Sourced by each test.
set -euo pipefail

fail() {
    echo "FALLO: $*" >&2
    # What the stations said, to tell a fault of the station from one of the display.
    local log
    for log in "${E2E_HOMES[@]/%//station.log}"; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

# A fresh station home; removed when the test ends.
new_home() {
    local home
    home=$(mktemp -d)
    E2E_HOMES+=("$home")
    echo "$home"
}
E2E_HOMES=()
E2E_PIDS=()
cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "${E2E_HOMES[@]}"
}
trap cleanup EXIT

# start_station HOME [ARGS...]: starts the station in the background; sets STATION_PID.
start_station() {
    local home=$1
    shift
    # The window's place is remembered in the user's settings: the test's own.
    # A password given, so that the station does not ask for one at start.
    XDG_CONFIG_HOME="$home/.config" QUALDOMINI_NO_KEYRING=1 \
        QUALDOMINI_SERVICE_PASSWORD=${QUALDOMINI_SERVICE_PASSWORD:-clave-de-prueba} "$QUALDOMINI" --home "$home" "$@" >"$home/station.log" 2>&1 &
    STATION_PID=$!
    E2E_PIDS+=("$STATION_PID")
}

# wait_until SECONDS COMMAND...: retries the command until it succeeds.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

file_is() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }
process_ended() { ! kill -0 "$1" 2>/dev/null; }
station_window() { xdotool search --all --onlyvisible --pid "$STATION_PID" --name '.' | head -n 1; }
window_shown() { [ -n "$(station_window)" ]; }

# press KEY...: focuses the station's window and sends real key presses.
press() {
    local window
    window=$(station_window)
    [ -n "$window" ] || fail "la ventana de la estación no está visible"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key --delay 30 "$@"
}

# type_text TEXT: types the text as key presses on the station's window.
type_text() {
    local window
    window=$(station_window)
    [ -n "$window" ] || fail "la ventana de la estación no está visible"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool type --delay 30 "$1"
}

# xdotool's name patterns are loose and its search succeeds even when it finds
# nothing: compare the window names themselves. The main window's caption
# starts with a blank; the station's other windows (backup notice, message
# window, dialogs) are titled "QUALDO mini".
windows_titled() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$STATION_PID" --name '.' 2>/dev/null); do
        case "$(xdotool getwindowname "$w" 2>/dev/null)" in $1) echo "$w" ;; esac
    done
}
in_sale() { [ -n "$(windows_titled '*funciones básicas*')" ]; }
dialog_shown() { [ -n "$(windows_titled 'QUALDO mini')" ]; }
dialog_gone() { ! dialog_shown; }

# dispensing_station DATA: a station home, recas-sim serving the test
# patients on loopback, and the station called up by the management program
# (flag "1") for e-prescription dispensing. Sets home, log (the exchange log)
# and STATION_PID.
dispensing_station() {
    local data=$1 url
    home=$(new_home)
    "$RECAS_SIM" --port 0 --data "$data/recas/sim-data.json" --log "$home/sim.log" >"$home/sim.out" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 10 grep -q 'escuchando en' "$home/sim.out" || fail "recas-sim no arrancó: $(cat "$home/sim.out")"
    url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$home/sim.out")

    mkdir -p "$home/datos"
    printf '"16000123"\r\n"farmacia123"\r\n""\r\n""\r\n""\r\n0\r\n0\r\n' >"$home/datos/ReConfigL"
    printf '[service]\nurl=%s\ntimeout=10\n' "$url" >"$home/RecasClient.ini"
    printf 1 >"$home/TestVent"
    QUALDOMINI_SERVICE_PASSWORD=clave-de-prueba start_station "$home"
    wait_until 20 window_shown || fail "la ventana de la estación no apareció: $(cat "$home/station.log")"
    wait_until 10 file_is "$home/TestVent" 0 || fail "la estación no tomó la bandera 1"
    log="$home/datos/RSeslog.txt"
}

# show_pending CIP: the CIP typed on the keyboard, and the pending view asked.
show_pending() {
    type_text "$1"
    press Return
    wait_until 20 grep -q 'WS_RECAS_ConsultaDispensacionesPendientesRespuesta' "$log" 2>/dev/null ||
        fail "no se consultaron las dispensaciones pendientes: $(cat "$home/station.log")"
}

# confirm_omeprazol DATA: F3 with the billing document F-0100 for the two
# packs of OMEPRAZOL PENSA of the test patient; the exchange log must hold the
# exact confirmation and Dispensado.txt the exact hand-over record.
confirm_omeprazol() {
    local data=$1 dialog request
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
    wait_until 10 cmp -s "$home/datos/Dispensado.txt" "$data/dispensing/e2e-dispensado.txt" ||
        fail "Dispensado.txt no es el esperado: $(od -c "$home/datos/Dispensado.txt" | head -n 20)"
}
