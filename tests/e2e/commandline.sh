#!/usr/bin/env bash
# The programs' command lines on the real binaries, and where a station
# started without --home runs: the working folder, or, started from the
# desktop menu in the user's own folder, the user's station folder.
QUALDOMINI=$1
TOOL=$2
DEMO=$3
SIM=$4
. "$(dirname "$0")/lib.sh"

for program in "$QUALDOMINI" "$TOOL" "$DEMO" "$SIM"; do
    name=$(basename "$program")
    # --help and --version answer without a screen.
    help=$(env -u DISPLAY "$program" --help) || fail "$name --help no terminó con 0"
    [[ $help == "Uso: $name "* ]] || fail "$name --help no empieza por el uso: ${help:0:80}"
    for text in "Opciones:" "-h, --help" "-v, --version"; do
        grep -qF -- "$text" <<<"$help" || fail "$name --help no dice '$text'"
    done
    version=$(env -u DISPLAY "$program" --version) || fail "$name --version no terminó con 0"
    [[ $version =~ ^$name\ [0-9]+\.[0-9]+ ]] || fail "$name --version dice '$version'"
    status=0
    complaint=$(env -u DISPLAY "$program" --no-existe 2>&1 >/dev/null) || status=$?
    [ "$status" -eq 2 ] || fail "$name --no-existe terminó con $status, no con 2"
    [[ $complaint == "$name: opción desconocida: --no-existe"* ]] || fail "$name --no-existe dice '$complaint'"
done
help=$("$QUALDOMINI" --help)
for text in --home CIP QUALDOMINI_DRIVE_C QUALDOMINI_SERVICE_PASSWORD QUALDOMINI_CERT_PASSPHRASE \
    QUALDOMINI_NO_KEYRING station.ini RecasClient.ini .config/qualdomini/qualdomini.ini .local/share/qualdomini; do
    grep -qF -- "$text" <<<"$help" || fail "qualdomini --help no habla de $text"
done
echo "ok - --help, --version y opciones desconocidas en los cuatro programas"

# Qt's own options still reach Qt.
home=$(new_home)
printf 3 >"$home/TestVent"
QUALDOMINI_NO_KEYRING=1 timeout 20 "$QUALDOMINI" -platform offscreen --home "$home" >/dev/null 2>&1 ||
    fail "la estación no terminó bien con -platform offscreen y la marca 3"
file_is "$home/TestVent" 0 || fail "con -platform offscreen la estación no contestó 0"
echo "ok - las opciones de Qt pasan"

# start_from FOLDER USER: the station without --home, in FOLDER, for a user
# whose own folder is USER (the desktop menu starts programs there).
start_from() {
    local folder=$1 user=$2
    pushd "$folder" >/dev/null
    HOME=$user XDG_CONFIG_HOME= XDG_DATA_HOME= QUALDOMINI_NO_KEYRING=1 "$QUALDOMINI" >"$user/station.log" 2>&1 &
    STATION_PID=$!
    E2E_PIDS+=("$STATION_PID")
    popd >/dev/null
}
# A station without the management program opens on its own and may be
# asking something: it is simply stopped.
stop_station() {
    kill "$STATION_PID" 2>/dev/null || true
    wait "$STATION_PID" 2>/dev/null || true
}
owner_only() { [ "$(stat -c %a "$1")" = 700 ] || fail "$1 tiene permisos $(stat -c %a "$1"), no 700"; }

# From the menu: the working folder is the user's own; the station makes its
# folder under the user's data, owner only, and runs there.
user=$(new_home)
start_from "$user" "$user"
station="$user/.local/share/qualdomini"
wait_until 10 window_shown || fail "la estación abierta desde el menú no mostró su ventana"
wait_until 10 test -d "$station/Datos/tickets" || fail "la estación no hizo sus carpetas en $station"
owner_only "$station"
[ ! -e "$user/Datos" ] || fail "la estación escribió en la carpeta del usuario"
stop_station
echo "ok - abierta desde el menú usa ~/.local/share/qualdomini"

# The folder named in ~/.config/qualdomini/qualdomini.ini, relative to the user's folder.
user=$(new_home)
mkdir -p "$user/.config/qualdomini"
printf 'home=farmacia/puesto1\n' >"$user/.config/qualdomini/qualdomini.ini"
start_from "$user" "$user"
wait_until 10 test -d "$user/farmacia/puesto1/Datos" || fail "la estación no usó la carpeta de qualdomini.ini"
owner_only "$user/farmacia/puesto1"
stop_station
[ ! -e "$user/.local/share/qualdomini" ] || fail "con qualdomini.ini la estación no debe usar ~/.local/share"
echo "ok - la carpeta de qualdomini.ini"

# Anywhere else the working folder is the home, as always.
user=$(new_home)
mkdir "$user/tienda"
start_from "$user/tienda" "$user"
wait_until 10 test -d "$user/tienda/Datos" || fail "la estación no usó la carpeta de trabajo"
stop_station
echo "ok - en otra carpeta, esa carpeta"

# qualdomini-tool without --home takes the same folder as the station.
user=$(new_home)
status=0
complaint=$(cd "$user" && HOME=$user XDG_CONFIG_HOME= XDG_DATA_HOME= "$TOOL" lookup 712786 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "qualdomini-tool sin carpeta de estación terminó con $status"
[[ $complaint == *"$user/.local/share/qualdomini"* ]] || fail "qualdomini-tool no buscó la carpeta del usuario: $complaint"
mkdir -p "$user/.local/share/qualdomini"
status=0
(cd "$user" && HOME=$user XDG_CONFIG_HOME= XDG_DATA_HOME= "$TOOL" lookup 712786 >/dev/null 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "qualdomini-tool en la carpeta del usuario terminó con $status, no con 1 (no encontrado)"
echo "ok - qualdomini-tool sin --home usa la carpeta de la estación"
