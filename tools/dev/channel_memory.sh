#!/usr/bin/env bash
# Where the client's resident memory goes over the 10,000-message channel:
# the stand-in service with --large-channel, the client signed in as `demo`
# under Xvfb with a window manager, "#general" opened, paged to its first
# message with Ctrl+Home (PAGES presses, one older page each) and back with
# Ctrl+End. At each stage it prints the resident size split into the heap and
# other anonymous memory, and file-backed pages (libraries, fonts).
# CLIENT_PREFIX runs the client under a tool (heaptrack -o FILE, say), which
# is handed the client killed at the end, so it records what was still held;
# the figures then carry the tool's own cost. SMAPS_DIR keeps the client's
# /proc/PID/smaps at each stage there (STAGE.smaps), to see the resident size
# per mapping. BUILD_DIR picks the build folder. Needs what desktop_session.sh
# needs.
set -euo pipefail
SERVICE_ARGS="--large-channel"
source "$(dirname "$0")/desktop_session.sh"

# Under a tool that starts the client as its child (heaptrack), the window
# belongs to that child: wait for it, then look its window up by its id.
window() {
  local pid
  pid=$(client_process)
  while [ -n "${CLIENT_PREFIX:-}" ] && [ "$pid" = "$client" ]; do sleep 0.2; pid=$(client_process); done
  xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | tail -1
}

start_signed_in

split() {
  local pid
  pid=$(client_process)
  awk '/^VmRSS:/ {rss = $2} /^RssAnon:/ {anon = $2} /^RssFile:/ {file = $2} /^RssShmem:/ {shm = $2}
       END {printf "%.1f MiB (anonymous %.1f, files %.1f, shared %.1f)", rss / 1024, anon / 1024, file / 1024, shm / 1024}' \
    "/proc/$pid/status"
  awk '/^[0-9a-f]+-[0-9a-f]+ / {inheap = ($6 == "[heap]")} inheap && /^Rss:/ {heap += $2}
       END {printf ", heap %.1f MiB", heap / 1024}' "/proc/$pid/smaps"
}
keep_smaps() {
  [ -n "${SMAPS_DIR:-}" ] || return 0
  mkdir -p "$SMAPS_DIR"
  cp "/proc/$(client_process)/smaps" "$SMAPS_DIR/$1.smaps"
}
settled_rss >/dev/null
echo "home: $(split)"
keep_smaps home
# Another channel first, so the click on #general opens it afresh.
xdotool mousemove --sync 122 366 click 1
sleep 2
xdotool mousemove --sync 142 331 click 1
settled_rss >/dev/null
shot memory_open
echo "channel open: $(split)"
keep_smaps open
# The keys reach the list through the composer, which has the focus.
xdotool mousemove --sync 880 868 click 1
for _ in $(seq 1 "${PAGES:-220}"); do xdotool key ctrl+Home; sleep 0.25; done
settled_rss >/dev/null
shot memory_top
echo "at the first message: $(split)"
keep_smaps top
xdotool key ctrl+End
settled_rss >/dev/null
echo "back at the end: $(split)"
keep_smaps end
if [ -n "${CLIENT_PREFIX:-}" ]; then
  # Killed, so the tool records what was still held.
  kill -9 "$(client_process)" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
fi
