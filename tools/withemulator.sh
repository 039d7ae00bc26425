#!/bin/bash
# Runs a program against the processor emulator: starts EMULATOR on a free
# port of 127.0.0.1, hands that address to PROGRAM through VELMOR_WIFI_HOST and
# VELMOR_WIFI_PORT, and stops the emulator when PROGRAM ends, however it ends.
# Exits with PROGRAM's status.
#
#   tools/withemulator.sh EMULATOR PROGRAM [ARG...]
set -uo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 EMULATOR PROGRAM [ARG...]" >&2
    exit 2
fi
emulator=$1
shift

log=$(mktemp "${TMPDIR:-/tmp}/velmor-emulator.XXXXXX")
emu=
stop_emulator() {
    if [ -n "$emu" ]; then
        kill "$emu" 2>/dev/null
        wait "$emu" 2>/dev/null
        emu=
    fi
    rm -f "$log"
}
trap stop_emulator EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$emulator" --port 0 >"$log" 2>&1 &
emu=$!
# It prints "listening on 127.0.0.1:PORT" once it listens.
port=
for _ in $(seq 100); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$log")
    [ -n "$port" ] && break
    if ! kill -0 "$emu" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "$0: the emulator did not start:" >&2
    cat "$log" >&2
    exit 1
fi
echo "processor emulator on 127.0.0.1:$port: choose WIFI and press connect"

VELMOR_WIFI_HOST=127.0.0.1 VELMOR_WIFI_PORT=$port "$@"
