#!/usr/bin/env bash
# What the client costs while nothing happens: CPU time and wake-ups over an
# idle window of IDLE_S seconds (default 30) at the sign-in page, in the home
# frame and with a channel open, under Xvfb against the local stand-in service.
# Wake-ups are the context switches of all the client's threads, per second.
# Needs Xvfb and xdotool; BUILD_DIR picks the build folder (default build/).
# Prints one line per state and, with --markdown, a table for the README;
# SHOTS_DIR=folder keeps a picture of the screen in each state (ImageMagick's
# import), to see that the state was reached.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
idle="${IDLE_S:-30}"
settle="${SETTLE_S:-6}"
markdown=false
[ "${1:-}" = "--markdown" ] && markdown=true

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
display=""
for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$build/tools/devservice/tavrune_devservice" --port-file "$work/port" >"$work/service.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$work/port")"

# A fresh profile: no stored session, settings or drafts.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
"$build/src/tavrune" --api-base "$base" --files-base "$base" --web-base "$base" >"$work/client.log" 2>&1 &
client=$!
pids+=("$client")

ticks="$(getconf CLK_TCK)"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$client/stat"; }
switches() {
  local sum=0 v
  for s in /proc/"$client"/task/*/status; do
    v=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n + 0}' "$s" 2>/dev/null || echo 0)
    sum=$((sum + v))
  done
  echo "$sum"
}
window() { xdotool search --sync --onlyvisible --pid "$client" 2>/dev/null | tail -1; }
focus() { xdotool windowfocus --sync "$(window)" 2>/dev/null || true; }

rows=()
measure() {
  local label="$1"
  sleep "$settle"
  focus
  sleep 1
  local c0 s0 c1 s1
  c0=$(cpu_ticks); s0=$(switches)
  sleep "$idle"
  c1=$(cpu_ticks); s1=$(switches)
  local ms=$(( (c1 - c0) * 1000 / ticks ))
  local rate=$(( (s1 - s0) / idle ))
  rows+=("| $label | $ms ms | $rate/s |")
  if [ -n "${SHOTS_DIR:-}" ] && command -v import >/dev/null; then
    mkdir -p "$SHOTS_DIR"
    import -window root "$SHOTS_DIR/idle_${label// /_}.png" 2>/dev/null || true
  fi
  echo "$label: ${ms} ms CPU in ${idle} s, ${rate} wake-ups/s"
}

window >/dev/null
measure "sign-in page"

# Sign in with the demo account: the user field has the focus.
focus
xdotool type --delay 20 "demo"
xdotool key Tab
xdotool type --delay 20 "demo-pass-2026"
xdotool key Return
# A fresh profile meets the first-run latency dialog over the frame: close it.
sleep "$settle"
focus
xdotool key Escape
measure "home frame"

# Open the demo guild's "general" channel through the quick switcher.
focus
xdotool key ctrl+k
sleep 1
xdotool type --delay 20 "general"
sleep 1
xdotool key Return
measure "open channel"

if $markdown; then
  echo
  echo "| state (${idle} s idle, window shown and focused) | CPU time | wake-ups |"
  echo "|---|---|---|"
  printf '%s\n' "${rows[@]}"
fi
