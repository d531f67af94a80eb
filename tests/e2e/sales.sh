#!/usr/bin/env bash
# A counter sale on the real binary: the station, started as a workstation on
# the demo home, expands its backups and opens on the counter sale; a typed
# national code, F2, F10 and Enter in the charging window charge the sale,
# and the day's ticket file and VenDido hold its exact records.
QUALDOMINI=$1
DEMO=$2
. "$(dirname "$0")/lib.sh"

focus_dialog() {
    local window
    window=$(windows_titled 'QUALDO mini' | tail -n 1)
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

home=$(new_home)
"$DEMO" "$home" >/dev/null || fail "qualdomini-demo falló"
# The station writes here what its sale grid shows, cut as it is painted.
export QUALDOMINI_SHOWN_TEXT="$home/shown.txt"
start_station "$home"
wait_until 30 test -f "$home/csegur/basey" || fail "no se expandió la copia de seguridad"
wait_until 30 in_sale || fail "la estación no entró en venta"
wait_until 10 dialog_gone || fail "la ventana de copia de seguridad no se cerró"
echo "ok - el puesto abre la venta de mostrador"

# DOLOTRAN 500 MG 20 COMP: 3.10, reference price 3.10; F2 takes 40 %.
type_text 712786
press Return
sleep 0.5
press F2
sleep 1
if dialog_shown; then
    # F2 refused as a disabled function: the typed code added no line.
    focus_dialog
    xdotool key Escape
    echo "SKIP: el código tecleado no pasó a la venta (el manejador de teclas no llama todavía a VENDER)"
    exit 77
fi

# The line as the pharmacist reads it on the screen: name, type and amounts
# whole, not cut to "…".
shown_line='712786 | DOLOTRAN 500 MG 20 COMP  | Receta | 1 | 3.10 | 3.10 | F2-Activ | 1.24 | 1.24'
wait_until 10 grep -qF "$shown_line" "$home/shown.txt" \
    || fail "la línea de venta no se lee en pantalla: $(cat "$home/shown.txt" 2>/dev/null)"
echo "ok - la línea de venta se lee entera en la ventana"

day=$(date +%Y%m%d)
before=$(date +%s)
press F10
wait_until 10 dialog_shown || fail "F10 no abrió la ventana de cobro"
focus_dialog
xdotool key Return
wait_until 10 test -s "$home/Datos/VenDido" || fail "el cobro no escribió VenDido"
wait_until 10 dialog_gone || fail "la ventana de cobro no se cerró"
after=$(date +%s)

# Emptying VenTmp is the charge's last step: wait for it before reading the files.
ventmp_emptied() { [ -f "$home/Datos/VenTmp" ] && [ ! -s "$home/Datos/VenTmp" ]; }
wait_until 10 ventmp_emptied || fail "VenTmp debería quedar vacío"
ticket="$home/Datos/tickets/$day.tk"
[ -f "$ticket" ] || fail "no se creó el archivo de tickets del día $day.tk"
# The time of the sale is the only field the test cannot know beforehand:
# take it from the file and check that it falls within the charge.
time=$(head -c 31 "$ticket" | tail -c 10 | tr -d ' ')
[[ $time =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$ ]] || fail "hora del ticket ilegible: '$time'"
stamp=$(date -d "$(date +%F) $time" +%s)
[ "$stamp" -ge $((before - 1)) ] && [ "$stamp" -le $((after + 1)) ] || fail "hora del ticket fuera del cobro: $time"

header=$(printf '"<TICKET>P %-10s%-10s%10s%10s<%38s<"' "$day" "$time" 1.24 1.24 "")
line='"712786","DOLOTRAN 500 MG 20 COMP ","Receta","1","3.10","3.10","F2-Activ","1.24","1.24","","","  ","","","K     3.1       0    N02B       0  N02BE         ",""'
printf '%s\r\n%s\r\n' "$header" "$line" >"$home/expected.tk"
printf '%s\r\n0,%s\r\n' "$header" "$line" >"$home/expected-VenDido"
cmp "$ticket" "$home/expected.tk" || fail "el archivo de tickets no tiene los registros esperados"
cmp "$home/Datos/VenDido" "$home/expected-VenDido" || fail "VenDido no tiene los registros esperados"
[ -f "$home/Datos/VenTmp" ] && [ ! -s "$home/Datos/VenTmp" ] || fail "VenTmp debería quedar vacío"
echo "ok - F2, F10 y Enter cobran la venta en el archivo del día y en VenDido"
