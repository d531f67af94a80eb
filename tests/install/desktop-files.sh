#!/usr/bin/env bash
# The menu entry and the AppStream metainfo pass their validators, where those
# are installed (desktop-file-utils, appstream); 77 tells ctest to skip.
set -euo pipefail
data=$1
version=$2

fail() {
    echo "FALLO: $*" >&2
    exit 1
}

desktop="$data/es.velmarco.QualdoMini.desktop"
metainfo="$data/es.velmarco.QualdoMini.metainfo.xml"
grep -qx "Exec=qualdomini" "$desktop" || fail "la entrada del menú no abre qualdomini"
grep -qx "Icon=qualdomini" "$desktop" || fail "la entrada del menú no usa el icono qualdomini"
grep -q "<release version=\"$version\"" "$metainfo" || fail "la metainfo no tiene la versión $version en <releases>"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
    fail "la metainfo no nombra la entrada del menú"

checked=0
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
    echo "ok - desktop-file-validate"
    checked=1
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
    echo "ok - appstreamcli validate"
    checked=1
fi
[ $checked -eq 1 ] || { echo "sin desktop-file-validate ni appstreamcli: nada que validar"; exit 77; }
