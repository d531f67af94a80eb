#!/usr/bin/env bash
# Start-up and hand-off through the flag file, on the real binary.
QUALDOMINI=$1
. "$(dirname "$0")/lib.sh"

# Flag "3": the station answers "0" and ends, having made its folders.
home=$(new_home)
printf 3 >"$home/TestVent"
start_station "$home"
wait_until 10 process_ended "$STATION_PID" || fail "la estación no terminó con la marca 3"
file_is "$home/TestVent" 0 || fail "TestVent debería tener 0, tiene '$(cat "$home/TestVent")'"
for folder in Datos Datos/tickets Datos/sistema drives/c/QualdoMini drives/c/QualdoMini/Datos \
    drives/c/QualdoMini/Datos/Tickets drives/c/QualdoMini/Catalogo; do
    [ -d "$home/$folder" ] || fail "no se creó la carpeta $folder"
done
echo "ok - la marca 3 termina la estación"

# Flag "1": the station shows itself and answers "0"; F10 hands back with "2"
# and hides the window; a later "3" ends it.
home=$(new_home)
printf 1 >"$home/TestVent"
start_station "$home"
wait_until 10 file_is "$home/TestVent" 0 || fail "la estación no respondió 0 a la marca 1"
wait_until 10 window_shown || fail "la ventana no se mostró con la marca 1"
press F10
wait_until 10 file_is "$home/TestVent" 2 || fail "F10 no devolvió el control (TestVent: '$(cat "$home/TestVent")')"
wait_until 10 bash -c "! xdotool search --all --onlyvisible --pid $STATION_PID --name ."
process_ended "$STATION_PID" && fail "la estación terminó tras F10"
printf 3 >"$home/TestVent"
wait_until 10 process_ended "$STATION_PID" || fail "la estación no terminó con la marca 3 tras F10"
file_is "$home/TestVent" 0 || fail "TestVent debería tener 0 al terminar"
echo "ok - la marca 1 muestra la estación y F10 la devuelve"
