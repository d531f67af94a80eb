#!/usr/bin/env bash
# The day's tickets and the export on the real binary: two sales charged
# through the charging window (one in full, one with a client who owes the
# rest), each with its receipt as PDF and its record in the ticket journal,
# "Caja&Tiket" opened with Alt+T shows both tickets and the till
# totals (read back through Ctrl+C), and "Exportar Dispensaciones" writes
# VenDido to a folder standing for a USB stick.
QUALDOMINI=$1
DEMO=$2
TOOL=$3
. "$(dirname "$0")/lib.sh"

focus_titled() {
    local window
    window=$(windows_titled "$1" | tail -n 1)
    [ -n "$window" ] || fail "no hay ventana '$1'"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}
screenshot() {
    [ -n "${QM_SCREENSHOT_DIR:-}" ] && import -window root "$QM_SCREENSHOT_DIR/$1.png" || true
}
charge() {
    # charge CODE TYPE-KEY [AMOUNT CLIENT]
    type_text "$1"
    press Return
    sleep 0.5
    press "$2"
    sleep 0.5
    local size
    size=$(stat -c %s "$home/Datos/VenDido" 2>/dev/null || echo 0)
    press F10
    wait_until 10 dialog_shown || fail "F10 no abrió la ventana de cobro"
    focus_titled 'QUALDO mini'
    if [ $# -gt 2 ]; then
        xdotool type --delay 30 "$3"
        xdotool key Return
        sleep 0.3
        xdotool type --delay 30 "$4"
    fi
    xdotool key Return
    wait_until 10 dialog_gone || fail "la ventana de cobro no se cerró"
    wait_until 10 test "$(stat -c %s "$home/Datos/VenDido")" -gt "$size" || fail "el cobro de $1 no escribió VenDido"
}

home=$(new_home)
"$DEMO" "$home" >/dev/null || fail "qualdomini-demo falló"
# The export's drive E stands for a USB stick.
printf 'E=usb\n' >>"$home/station.ini"
mkdir -p "$home/usb"
start_station "$home"
wait_until 30 in_sale || fail "la estación no entró en venta"
wait_until 10 dialog_gone || fail "la ventana de copia de seguridad no se cerró"

day=$(date +%Y%m%d)
# DOLOTRAN 500 MG 20 COMP, 3.10, F2 (40 %): 1.24 into the till.
charge 712786 F2
# CREMA HIDRATANTE ALOEVA 50 ML, 12.95, F1 (free sale): 5 into the till,
# Ana Ruiz owes 7.95.
charge 154321 F1 5 "Ana Ruiz"
echo "ok - dos ventas cobradas"

# Each sale has its receipt as PDF and its record in the ticket journal.
for n in 1 2; do
    wait_until 10 test -s "$home/Datos/recibos/T1-00000$n.pdf" || fail "falta el recibo T1-00000$n.pdf"
done
pdftotext -layout "$home/Datos/recibos/T1-000001.pdf" - | grep -q "Factura simplificada T1-000001" \
    || fail "el recibo T1-000001 no dice su número"
pdftotext -layout "$home/Datos/recibos/T1-000001.pdf" - | grep -q "DOLOTRAN 500 MG 20 COMP" \
    || fail "el recibo T1-000001 no tiene la línea de DOLOTRAN"
pdftotext -layout "$home/Datos/recibos/T1-000002.pdf" - | grep -Eq "Pendiente ANA RUIZ +7.95" \
    || fail "el recibo T1-000002 no dice lo que debe Ana Ruiz"
journal="$home/Datos/tickets/diario.txt"
[ "$(grep -c '^VENTA|T1-00000[12]|B12345678|' "$journal")" = 2 ] || fail "el diario no tiene las dos ventas"
grep -q "^VENTA|T1-000002|.*|12.95|$day|" "$journal" || fail "el registro de la segunda venta no tiene su total"
"$TOOL" verify-journal --home "$home" | grep -q "registros correctos" || fail "verify-journal no da el diario por bueno"
echo "ok - dos recibos en PDF y dos registros encadenados en el diario"

press alt+t
wait_until 10 test -n "$(windows_titled "Caja y Tickets del día $day")" || fail "Alt+T no abrió Caja y Tickets del día $day"
sleep 1
screenshot tickets
focus_titled "Caja y Tickets del día $day"
printf '' | xclip -selection clipboard
xdotool key ctrl+c
wait_until 5 test -n "$(xclip -o -selection clipboard 2>/dev/null)" || fail "Ctrl+C no copió la ventana"
shown=$(xclip -o -selection clipboard | tr -d '\r')
tab=$'\t'
rows=$(printf '%s\n' "$shown" | grep -c "^[0-2][0-9]:[0-5][0-9]$tab") || true
[ "$rows" = 2 ] || fail "se esperaban 2 tickets en la ventana, hay $rows"
grep -q "${tab}1.24${tab}1.24${tab}${tab}" <<<"$shown" || fail "falta el ticket de 1.24"
grep -q "${tab}12.95${tab}5.00${tab}ANA RUIZ${tab}" <<<"$shown" || fail "falta el ticket de Ana Ruiz"
grep -q "712786${tab}DOLOTRAN 500 MG 20 COMP${tab}3.10${tab}1${tab}" <<<"$shown" || fail "falta la línea de DOLOTRAN"
grep -q "154321${tab}CREMA HIDRATANTE ALOEVA 50 ML${tab}12.95${tab}1${tab}" <<<"$shown" || fail "falta la línea de la crema"
grep -qx "Ventas:${tab}16.05" <<<"$shown" || fail "Ventas no es 16.05"
grep -qx "Caja:${tab}6.24" <<<"$shown" || fail "Caja no es 6.24"
grep -qx "Pendiente clientes:${tab}7.95" <<<"$shown" || fail "Pendiente clientes no es 7.95"

# "Cierre" (Tab from the grid past "Propuesta de Pedido"): the closing
# report, saved as PDF, with the window's totals; the journal records it.
xdotool key --delay 150 Tab Tab space
wait_until 10 test -n "$(windows_titled "Cierre del día *")" || fail "Cierre no abrió el cierre del día"
sleep 0.5
screenshot cierre
focus_titled "Cierre del día *"
xdotool key --delay 150 Tab Tab space
closing="$home/Datos/cierres/cierre-$day.pdf"
wait_until 10 test -s "$closing" || fail "el cierre no se guardó como PDF"
wait_until 10 test -n "$(windows_titled 'QUALDO mini')" || fail "no se avisó del PDF del cierre"
focus_titled 'QUALDO mini'
xdotool key Escape
wait_until 10 test -z "$(windows_titled 'QUALDO mini')" || fail "el aviso del PDF no se cerró"
focus_titled "Cierre del día *"
xdotool key Escape
wait_until 10 test -z "$(windows_titled "Cierre del día *")" || fail "Escape no cerró el cierre"
report=$(pdftotext -layout "$closing" -)
grep -Eq "^Tickets: 2$" <<<"$report" || fail "el cierre no cuenta 2 tickets"
grep -Eq "^Números: T1-000001 a T1-000002$" <<<"$report" || fail "el cierre no da los números"
grep -Eq "^Ventas: +16.05$" <<<"$report" || fail "Ventas del cierre no es 16.05"
grep -Eq "^Caja: +6.24$" <<<"$report" || fail "Caja del cierre no es 6.24"
grep -Eq "^Pendiente clientes: +7.95$" <<<"$report" || fail "Pendiente del cierre no es 7.95"
grep -Eq "^ +ANA RUIZ +7.95$" <<<"$report" || fail "el cierre no dice lo que debe Ana Ruiz"
grep -q "^CIERRE|Z-$day|" "$home/Datos/tickets/diario.txt" || fail "el diario no tiene el registro de cierre"
"$TOOL" verify-journal --home "$home" | grep -q "4 registros correctos" || fail "el diario con el cierre no cuadra"
echo "ok - el cierre del día tiene los totales de la ventana y queda en el diario"
focus_titled "Caja y Tickets del día $day"
xdotool key Escape
wait_until 10 test -z "$(windows_titled 'Caja y Tickets*')" || fail "Escape no cerró Caja y Tickets"
echo "ok - Caja&Tiket muestra los dos tickets y los totales de caja"

cp "$home/Datos/VenDido" "$home/exported"
[ "$(stat -c %s "$home/exported")" -ge 11 ] || fail "VenDido no tiene ventas"
# The menu bar by keyboard: Alt, then right to "Exportar Dispensaciones".
press alt
xdotool key --delay 100 Right Return
wait_until 10 test -n "$(windows_titled 'Exportar Dispensaciones')" || fail "no se abrió Exportar Dispensaciones"
sleep 0.5
screenshot export
focus_titled 'Exportar Dispensaciones'
xdotool key --delay 100 e Return
wait_until 10 test -z "$(windows_titled 'Exportar Dispensaciones')" || fail "la exportación no terminó"
cmp "$home/usb/QualdoMini/VenDido" "$home/exported" || fail "la copia en la unidad no es igual a VenDido"
cmp "$home/Datos/VenDido.old" "$home/exported" || fail "VenDido.old no guarda lo exportado"
[ -f "$home/Datos/VenDido" ] && [ ! -s "$home/Datos/VenDido" ] || fail "VenDido debería quedar vacío"
echo "ok - la exportación copia VenDido a la unidad, lo guarda en VenDido.old y lo vacía"
