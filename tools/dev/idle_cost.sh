#!/usr/bin/env bash
# What the client costs while nothing happens: CPU time and wake-ups over an
# idle window of IDLE_S seconds (default 30) at the sign-in page, in the home
# frame, with a text channel open, in a voice channel and on the games page,
# under Xvfb with a window manager (the client's window active, as on a
# desktop) against the local stand-in service.
# Wake-ups are the context switches of all the client's threads, per second.
# A stretch starts some 7 s after the last key or click (or the start), and the focused
# field's caret stops blinking 10 s after it: its first seconds still blink.
# Needs Xvfb, openbox and xdotool (desktop_session.sh installs what is missing,
# ImageMagick too for SHOTS_DIR); BUILD_DIR picks the build folder (default build/).
# Prints one line per state and, with --markdown, a table for the README;
# SHOTS_DIR=folder keeps a picture of the screen in each state (ImageMagick's
# import), to see that the state was reached.
# CENSUS=file names, after each state, what received timer, paint and queued
# events during its idle stretch (event_census.cpp, built here with the
# compiler and Qt the client uses, and loaded into the client).
set -euo pipefail
census="${CENSUS:-}"
if [ -n "$census" ]; then
  census_lib="$(mktemp --suffix=.so)"
  g++ -std=c++17 -fPIC -shared -O1 -o "$census_lib" "$(dirname "$0")/event_census.cpp" \
    $(pkg-config --cflags --libs Qt6Widgets)
  : >"$census"
  export TAVRUNE_CENSUS="$census" CLIENT_PREFIX="env LD_PRELOAD=$census_lib ${CLIENT_PREFIX:-}"
fi
source "$(dirname "$0")/desktop_session.sh"
idle="${IDLE_S:-30}"
settle="${SETTLE_S:-6}"
markdown=false
[ "${1:-}" = "--markdown" ] && markdown=true

start_client
window >/dev/null
fill_screen

# Each thread's run time in nanoseconds (the scheduler's own count:
# /proc/<pid>/stat counts in 10 ms steps, a tenth of the goal) and its context
# switches, one "tid ns switches" line per thread.
threads() {
  local t run sw
  for t in /proc/"$client"/task/*; do
    read -r run _ 2>/dev/null <"$t/schedstat" || continue
    sw=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n + 0}' "$t/status" 2>/dev/null) || continue
    echo "${t##*/} $run $sw"
  done
}
# Samples the threads about every second for $1 seconds, so that a thread ending
# on the way (pooled threads end after an idle while) keeps what it had used,
# and prints the CPU time (ns) and the switches of the stretch: for each
# thread its last look less its first (nothing for one started meanwhile).
stretch() {
  local looks
  looks="$(mktemp)"
  threads | sed 's/^/first /' >"$looks"
  local now end=$(($(date +%s%N) + $1 * 1000000000))
  while now=$(date +%s%N) && [ "$now" -lt "$end" ]; do
    sleep "$(awk -v ns=$((end - now)) 'BEGIN {print (ns > 1e9 ? 1 : ns / 1e9)}')"
    threads | sed 's/^/last /' >>"$looks"
  done
  awk '$1 == "first" {n0[$2] = $3; s0[$2] = $4; next}
       {n1[$2] = $3; s1[$2] = $4}
       END {for (t in n1) {cpu += n1[t] - n0[t]; sw += s1[t] - s0[t]} printf "%d %d\n", cpu, sw}' "$looks"
  rm -f "$looks"
}
# Heads the census's stretch so far and has the client write it (within a
# quarter of a second).
census_mark() {
  [ -n "$census" ] || return 0
  echo "=== $1" >>"$census"
  kill -USR1 "$client"
  sleep 0.5
}

rows=()
measure() {
  local label="$1"
  sleep "$settle"
  focus
  sleep 1
  local cpu sw
  census_mark "before $label"
  read -r cpu sw < <(stretch "$idle")
  census_mark "$label"
  local ms=$((cpu / 1000000))
  local rate=$((sw / idle))
  rows+=("| $label | $ms ms | $rate/s |")
  shot "idle_${label// /_}"
  echo "$label: ${ms} ms CPU in ${idle} s, ${rate} wake-ups/s"
}

# Clicks at a point of the 1400x900 window (it fills the screen).
click() { xdotool mousemove --sync "$1" "$2" click 1; xdotool mousemove --sync 700 890; }

measure "sign-in page"
sign_in "$settle"
measure "home frame"
# The demo guild's "general" channel in the channel list.
click 142 331
measure "open channel"
# The "Lounge" voice channel below it.
click 129 467
measure "voice channel"
# The games page from the rail.
click 36 290
measure "games page"

if $markdown; then
  echo
  echo "| state (${idle} s idle, window active) | CPU time | wake-ups |"
  echo "|---|---|---|"
  printf '%s\n' "${rows[@]}"
fi
