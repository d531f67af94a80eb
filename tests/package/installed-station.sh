#!/usr/bin/env bash
# The installed station, started the way the desktop menu starts it: the
# Exec line of its menu entry, in a fresh user's own folder, without --home.
# Run on a virtual display by scripts/package-check. SCREENSHOT: where to save what
# the screen shows.
SCREENSHOT=$1
QUALDOMINI=/usr/bin/qualdomini
. "$(dirname "$0")/../e2e/lib.sh"

entry=/usr/share/applications/es.velmarco.QualdoMini.desktop
command=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$command" ] || fail "la entrada del menú no tiene Exec"

user=$(new_home)
# strace tells which files the station looks at: its icons must come from the
# prefix. Where tracing is not allowed (some containers) that one check is left out.
tracing=(strace -f -qq -e trace=%file -o "$user/files.log")
if ! strace -qq -o /dev/null true 2>/dev/null; then
    echo "strace no puede seguir procesos aquí: no se comprueba de dónde sale el icono"
    tracing=(env)
fi
pushd "$user" >/dev/null
# shellcheck disable=SC2086 # the Exec line is split into words as the menu does
HOME=$user XDG_CONFIG_HOME= XDG_DATA_HOME= QUALDOMINI_NO_KEYRING=1 \
    "${tracing[@]}" $command >"$user/station.log" 2>&1 &
tracer=$!
E2E_PIDS+=("$tracer")
popd >/dev/null
# The station is the child of strace (or env, which execs it: then the same
# process); its windows carry its own process number.
STATION_PID=$tracer
if [ "${tracing[0]}" = strace ]; then
    wait_until 10 pgrep -P "$tracer" || fail "la estación instalada no arrancó"
    STATION_PID=$(pgrep -P "$tracer" | head -n 1)
fi
E2E_PIDS+=("$STATION_PID")

wait_until 20 window_shown || fail "la estación instalada no mostró su ventana: $(cat "$user/station.log")"
station="$user/.local/share/qualdomini"
wait_until 10 test -d "$station/Datos" || fail "la estación instalada no hizo su carpeta $station"
[ "$(stat -c %a "$station")" = 700 ] || fail "$station no es solo del dueño"
[ "$(readlink "/proc/$STATION_PID/exe")" = "$QUALDOMINI" ] || fail "no arrancó $QUALDOMINI"
if [ -f "$user/files.log" ]; then
    grep '"/usr/share/qualdomini/icons/qualdomini-64.png"' "$user/files.log" | grep -q ' = 0$' ||
        fail "la estación instalada no encontró su icono en /usr/share/qualdomini"
fi
window=$(station_window)
xprop -id "$window" WM_CLASS | grep -q '"QualdoMini"' || fail "la clase de ventana no es QualdoMini (StartupWMClass)"
sleep 1
import -window root "$SCREENSHOT" || fail "no se pudo guardar la captura"
echo "ok - la estación instalada abre su ventana en ~/.local/share/qualdomini con su icono de /usr/share/qualdomini (captura: $SCREENSHOT)"
