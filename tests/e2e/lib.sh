# Helpers for the end-to-end tests: the real station binary under a virtual X
# display, driven with real key presses from xdotool. Sourced by each test.
set -euo pipefail

fail() {
    echo "FALLO: $*" >&2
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
    XDG_CONFIG_HOME="$home/.config" QUALDOMINI_NO_KEYRING=1 "$QUALDOMINI" --home "$home" "$@" >"$home/station.log" 2>&1 &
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
