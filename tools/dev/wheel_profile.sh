#!/usr/bin/env bash
# Where a wheel notch over the 10,000-message channel spends its time: the
# client under callgrind (instrumentation off until the channel is open), signed
# in as `demo` under Xvfb with a window manager, "#general" opened, the pointer
# resting on the list, then NOTCHES (default 40) notches up and as many down,
# 0.3 s apart, with only those collected, after as long a stretch without the
# wheel. Writes callgrind.out.<pid>.1 (idle) and .2 (wheel) into OUT (default
# the current folder) and prints the instructions per notch, less the idle
# stretch, and the top of the wheel's inclusive profile. Needs valgrind (Debian valgrind).
set -euo pipefail
out="$(cd "${OUT:-.}" && pwd)"
SERVICE_ARGS="--large-channel"
CLIENT_PREFIX="valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file=$out/callgrind.out.%p"
source "$(dirname "$0")/desktop_session.sh"
notches="${NOTCHES:-40}"

start_client
# Under callgrind everything takes some ten times as long.
for _ in $(seq 1 120); do window >/dev/null 2>&1 && break; sleep 1; done
fill_screen
sleep 10
sign_in 40
sleep 10
xdotool mousemove --sync 142 331 click 1
sleep 30
xdotool mousemove --sync 900 450
sleep 5
callgrind_control -i on "$client" >/dev/null
# The same stretch without the wheel first, dumped on its own: what the
# client costs idle in that time (the wordmark, the caret).
sleep "$(awk -v n="$notches" 'BEGIN {print n * 2 * 0.3}')"
callgrind_control -d "$client" >/dev/null
for _ in $(seq 1 "$notches"); do xdotool click 4; sleep 0.3; done
for _ in $(seq 1 "$notches"); do xdotool click 5; sleep 0.3; done
callgrind_control -d "$client" >/dev/null
callgrind_control -i off "$client" >/dev/null
sleep 2
totals() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'; }
idle_file="$(ls "$out"/callgrind.out."$client".1)"
wheel_file="$(ls "$out"/callgrind.out."$client".2)"
idle=$(totals "$idle_file")
wheel=$(totals "$wheel_file")
echo "idle stretch: $idle instructions; with the wheel: $wheel; $(((wheel - idle) / (2 * notches))) per notch"
callgrind_annotate --inclusive=yes "$wheel_file" 2>/dev/null | head -80
