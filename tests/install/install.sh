#!/usr/bin/env bash
# cmake --install puts the programs, their data, the menu entry, the icons,
# the metainfo and the manual pages where a desktop looks for them, and the
# installed programs run from there.
set -euo pipefail
build=$1
version=$2

fail() {
    echo "FALLO: $*" >&2
    exit 1
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install falló"

programs=(qualdomini recas-sim qualdomini-tool qualdomini-demo)
expected=(
    share/applications/es.velmarco.QualdoMini.desktop
    share/metainfo/es.velmarco.QualdoMini.metainfo.xml
    share/icons/hicolor/scalable/apps/qualdomini.svg
    share/doc/qualdomini/copyright
    share/doc/qualdomini/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/qualdomini.png" "share/qualdomini/icons/qualdomini-$size.png")
done
for program in "${programs[@]}"; do
    expected+=("bin/$program" "share/man/man1/$program.1.gz")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "no se instaló $file"
done
echo "ok - todo en su sitio bajo el prefijo"

for program in "${programs[@]}"; do
    shown=$(env -u DISPLAY "$prefix/bin/$program" --version) || fail "$program --version falló instalado"
    [ "$shown" = "$program $version" ] || fail "$program --version dice '$shown'"
    page="$prefix/share/man/man1/$program.1.gz"
    zcat "$page" | grep -q "^\.SH OPCIONES" || fail "la página de manual de $program no tiene OPCIONES"
    zcat "$page" | grep -q -- "\\\\-\\\\-version" || fail "la página de manual de $program no tiene --version"
    if command -v man >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "la página de manual de $program da avisos: $warnings"
    fi
done
echo "ok - los programas instalados dicen su versión y tienen página de manual"

png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
for size in 16 24 32 48 64 128 256; do
    [ "$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/qualdomini.png")" = "${size}x${size}" ] ||
        fail "el icono de ${size}x${size} no tiene ese tamaño"
done
echo "ok - los iconos tienen su tamaño"
