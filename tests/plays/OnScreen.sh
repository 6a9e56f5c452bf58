#!/bin/sh
# OnScreen.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]: runs the command on an X server of its own (Xvfb) with one
# screen of that size in 24-bit colour, and stops the server after it. Exits with the command's status, or 125
# when the server does not start. The server picks a free display number itself (-displayfd), so any number of
# these run side by side; -noreset keeps it from resetting when its last client disconnects.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: OnScreen.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]" >&2
  exit 125
fi
size=$1
shift
case $size in
  *[!0-9x]* | x* | *x | *x*x*) echo "OnScreen.sh: not a screen size: $size" >&2; exit 125 ;;
esac
work=$(mktemp -d)
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${size}x24" 3> "$work/display" 2> "$work/xvfb.log" &
server=$!
trap 'kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; rm -rf "$work"' EXIT
trap 'exit 130' HUP INT TERM
# The server writes its display number once it accepts connections: a bounded wait of at most 30 s.
tries=0
while [ ! -s "$work/display" ]; do
  tries=$((tries + 1))
  if ! kill -0 "$server" 2> /dev/null || [ "$tries" -gt 300 ]; then
    cat "$work/xvfb.log" >&2
    echo "OnScreen.sh: Xvfb did not start" >&2
    exit 125
  fi
  sleep 0.1
done
status=0
DISPLAY=":$(head -n 1 "$work/display")" "$@" || status=$?
exit "$status"
