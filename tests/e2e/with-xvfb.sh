#!/usr/bin/env bash
# with-xvfb.sh COMMAND...: runs the command on a virtual X display of its own.
# Xvfb chooses a free display number itself and tells it through -displayfd,
# so tests started at the same time never race for one (xvfb-run -a can).
set -euo pipefail
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; wait $xvfb_pid 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
for _ in $(seq 1 100); do
    [ -s "$fifo_dir/display" ] && break
    kill -0 $xvfb_pid 2>/dev/null || { cat "$fifo_dir/xvfb.log" >&2; echo "Xvfb no arrancó" >&2; exit 1; }
    sleep 0.1
done
display=$(head -n 1 "$fifo_dir/display")
[ -n "$display" ] || { echo "Xvfb no dijo su pantalla" >&2; exit 1; }
export DISPLAY=":$display"
"$@"
