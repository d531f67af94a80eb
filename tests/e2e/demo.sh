#!/usr/bin/env bash
# The demo home on the real binaries: the station expands its newest backup,
# "Generar Archivo" rewrites the pharmacy's extract, the admin command
# rebuilds the catalogue, and without a start script the station runs on the
# catalogue alone.
QUALDOMINI=$1
DEMO=$2
TOOL=$3
. "$(dirname "$0")/lib.sh"

catalogue_shown() { [ -n "$(windows_titled ' QUALDO mini')" ]; }

home=$(new_home)
"$DEMO" "$home" >/dev/null || fail "qualdomini-demo falló"
mv "$home/catalogo/BAmini.txt" "$home/BAmini.demo"
cp "$home/catalogo/catalogo.txt" "$home/catalogo.demo"

# A workstation: the newest copy is expanded and the counter sale opens.
start_station "$home"
wait_until 30 test -f "$home/csegur/basey" || fail "no se expandió la copia de seguridad"
wait_until 30 in_sale || fail "la estación no entró en venta"
# The backup window closes after its pause.
wait_until 10 dialog_gone || fail "la ventana de copia de seguridad no se cerró"
cmp -s "$home/csegur/basea" "$home/drives/c/VELMARCO/farm-5/baseA" || fail "csegur/basea no es la copia más reciente"
cmp -s "$home/csegur/nom-bd" "$home/drives/c/VELMARCO/farm-4/nom-bd" || fail "csegur/nom-bd no es la copia más reciente"
echo "ok - el puesto expande la copia más reciente"

# Menu "Generar Archivo" (fourth item of the menu bar), then its two notices.
# Without a window manager a new window does not take the focus by itself.
answer_notice() {
    local window
    wait_until 20 dialog_shown || fail "no apareció el aviso"
    window=$(windows_titled 'QUALDO mini' | tail -n 1)
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key Return
}
press alt
sleep 0.3
xdotool key --delay 50 Right Right Right Return
answer_notice
wait_until 20 test -f "$home/catalogo/BAmini.txt" || fail "Generar Archivo no escribió BAmini.txt"
answer_notice
wait_until 10 dialog_gone || fail "el aviso no se cerró"
cmp -s "$home/catalogo/BAmini.txt" "$home/BAmini.demo" || fail "BAmini.txt no coincide con el de la demostración"
echo "ok - Generar Archivo escribe BAmini.txt"
kill "$STATION_PID"
wait "$STATION_PID" 2>/dev/null || true

# The admin command on the same home.
"$TOOL" build-catalogue --home "$home" >/dev/null || fail "build-catalogue falló"
cmp -s "$home/catalogo/catalogo.txt" "$home/catalogo.demo" || fail "catalogo.txt no coincide con el de la demostración"
found=$("$TOOL" lookup 712786 --home "$home") || fail "lookup 712786 falló"
[[ $found == *"DOLOTRAN 500 MG 20 COMP"* ]] || fail "lookup 712786 no muestra el producto"
found=$("$TOOL" name-search dolo --home "$home") || fail "name-search dolo falló"
[[ $found == *"712794"* ]] || fail "name-search dolo no encuentra 712794"
if "$TOOL" lookup 7127860 --home "$home" >/dev/null 2>&1; then fail "un CN de 7 caracteres no debe encontrarse"; fi
echo "ok - qualdomini-tool sobre la demostración"

# Without the start script: catalogue only, the catalogue loads at start.
rm "$home/drives/c/i.bat"
rm -rf "$home/csegur"
printf ' ' >"$home/TestVent"
start_station "$home"
# The caption goes back to " QUALDO mini" once the catalogue is shown.
wait_until 30 catalogue_shown || fail "la estación en modo catálogo no mostró su ventana"
wait_until 10 dialog_gone || fail "el aviso de carga del catálogo no se cerró"
sleep 1
process_ended "$STATION_PID" && fail "la estación terminó en modo catálogo"
[ -d "$home/csegur" ] && fail "en modo catálogo no se expanden copias"
echo "ok - sin script de arranque la estación trabaja con el catálogo"
