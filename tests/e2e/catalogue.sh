#!/usr/bin/env bash
# The catalogue browser on the real binary: the demo home without a start
# script runs on the catalogue alone and opens on the browser; a product found
# by a part of its name and chosen in the name search, an order quantity, and
# the group and laboratory filters chosen in their pickers, all from the
# keyboard. The grid is read back through its cells (Ctrl+C copies the
# current cell).
QUALDOMINI=$1
DEMO=$2
. "$(dirname "$0")/lib.sh"

shots=${E2E_SHOTS:-}
shot() { [ -z "$shots" ] || import -window root "$shots/catalogue-$1.png" 2>/dev/null || true; }

browser_shown() { [ -n "$(windows_titled 'Cat*logo de *')" ]; }
picker_shown() { [ -n "$(windows_titled 'QUALDO mini')" ]; }
# focus_titled PATTERN: gives the (last) window of that title the keyboard.
focus_titled() {
    local window
    window=$(windows_titled "$1" | tail -n 1)
    [ -n "$window" ] || fail "no hay ventana «$1»"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.2
}
keys() { xdotool key --delay 60 "$@"; }
# cell_is TEXT: the grid's current cell holds TEXT.
cell_is() {
    printf '' | xclip -selection clipboard
    keys ctrl+c
    sleep 0.3
    local copied
    copied=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ "$copied" = "$1" ] || fail "la celda tiene «$copied» y no «$1»"
}

home=$(new_home)
"$DEMO" "$home" >/dev/null || fail "qualdomini-demo falló"
# Catalogue only: no start script, no backups expanded.
rm "$home/drives/c/i.bat"
printf ' ' >"$home/TestVent"

start_station "$home"
wait_until 60 browser_shown || fail "la estación en modo catálogo no abrió el catálogo"
# The loading notice closes once the catalogue is in memory.
wait_until 30 dialog_gone || fail "el aviso de carga del catálogo no se cerró"
sleep 1
focus_titled 'Cat*logo de *'
shot 1-abierto
echo "ok - el modo catálogo abre el catálogo"

# A part of the name, Enter: the name search lists both DOLOTRAN; the second.
xdotool type --delay 40 "dolotran"
keys Return
wait_until 20 picker_shown || fail "no apareció la búsqueda por nombre"
focus_titled 'QUALDO mini'
shot 2-busqueda
keys Down Return
wait_until 10 dialog_gone || fail "la búsqueda por nombre no se cerró"
focus_titled 'Cat*logo de *'
# The focus is in "Pedir": a quantity and Enter.
xdotool type --delay 40 "3"
keys Return
sleep 0.5
# Down goes from the text box to the grid.
keys Down
cell_is 712794
keys Right Right Right Right Right Right Right Right Right Right Right
cell_is 3
shot 3-pedido
echo "ok - producto elegido por su nombre, con su cantidad en Pedir"

# GTera: Medicamentos, open it, N, open it, N02, open it, N02BA.
keys alt+g
wait_until 10 picker_shown || fail "no apareció el selector de grupos"
focus_titled 'QUALDO mini'
sleep 0.5
keys Down Right
sleep 0.3
keys Down Down Down Down Right
sleep 0.3
keys Down Right
sleep 0.3
keys Down
shot 4-grupos
keys Return
wait_until 10 dialog_gone || fail "el selector de grupos no se cerró"
focus_titled 'Cat*logo de *'
sleep 1
shot 5-grupo-N02BA
# The last row added is the current one; then the first.
keys Right Right Right Right Right
cell_is '>-N02BA'
keys ctrl+Home Right Right Right Right Right
cell_is '>-N02BA'
keys Left Left Left Left Left
first=$(printf '' | xclip -selection clipboard; keys ctrl+c; sleep 0.3; xclip -o -selection clipboard)
[[ $first =~ ^[6-9][0-9]{5}$ ]] || fail "la primera fila no es un medicamento: «$first»"
echo "ok - filtro GTera elegido con teclas"

# Labor: a part of the laboratory's name, Enter, Enter on it.
keys alt+l
wait_until 10 picker_shown || fail "no apareció el selector de laboratorios"
focus_titled 'QUALDO mini'
xdotool type --delay 40 "farmalab"
keys Return
sleep 0.3
shot 6-laboratorios
keys Return
wait_until 10 dialog_gone || fail "el selector de laboratorios no se cerró"
focus_titled 'Cat*logo de *'
sleep 1
keys Right Right Right Right Right Right
cell_is 21
keys ctrl+Home Right Right Right Right Right Right
cell_is 21
shot 7-laboratorio-21
echo "ok - filtro Labor elegido con teclas"

# "Venta" closes the catalogue; the station goes on.
keys alt+v
wait_until 10 bash -c "! xdotool search --onlyvisible --name 'logo de' >/dev/null 2>&1" || true
sleep 0.5
browser_shown && fail "Venta no cerró el catálogo"
process_ended "$STATION_PID" && fail "la estación terminó al cerrar el catálogo"
echo "ok - Venta cierra el catálogo"
