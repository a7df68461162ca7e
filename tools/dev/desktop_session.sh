#!/usr/bin/env bash
# Sourced by the measuring scripts in tools/dev: a display of their own under
# Xvfb with a window manager (so the client's window is active, as on a
# desktop), the local stand-in service, and the client with a fresh profile.
# Needs Xvfb, openbox, xdotool and xdpyinfo, and ImageMagick's import for
# SHOTS_DIR; neither scripts/run nor scripts/test uses them, so scripts/setup
# leaves them out and this script installs what is missing (apt-get, as
# scripts/setup does). BUILD_DIR picks the build folder (default build/);
# SERVICE_ARGS go to the stand-in service; ANIMATIONS=off starts the client on
# a desktop that asks for no animations; DISPLAY_NUMBER a display of its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"

# The Debian package of each tool.
declare -A desktop_packages=([Xvfb]=xvfb [openbox]=openbox [xdotool]=xdotool [xdpyinfo]=x11-utils)
if [ -n "${SHOTS_DIR:-}" ]; then desktop_packages[import]=imagemagick; fi
missing=()
for tool in "${!desktop_packages[@]}"; do
  command -v "$tool" >/dev/null || missing+=("${desktop_packages[$tool]}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# DISPLAY_NUMBER asks for one display (a helper's own); else the first free.
display=""
for n in ${DISPLAY_NUMBER:-$(seq 90 160)}; do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=($xvfb)
export DISPLAY="$display"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# Two sessions started at once can pick one display: the second server
# gives up, and its clicks would land in the first one's client.
sleep 0.5
kill -0 "$xvfb" 2>/dev/null || { echo "display $display was taken by another session; start again" >&2; exit 1; }
# A window manager gives the client's window the focus and makes it active.
openbox --sm-disable >"$work/wm.log" 2>&1 &
pids+=($!)
sleep 0.5

read -r -a service_args <<<"${SERVICE_ARGS:-}"
"$build/tools/devservice/tavrune_devservice" --port-file "$work/port" "${service_args[@]}" >"$work/service.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$work/port")"

# A fresh profile: no stored session, settings or drafts.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# ANIMATIONS=off: the desktop's "no animations" setting as a GNOME-family
# desktop keeps it (GSettings, here in a key file of the fresh profile).
if [ "${ANIMATIONS:-on}" = off ]; then
  mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
  printf '[org/gnome/desktop/interface]\nenable-animations=false\n' >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  export GSETTINGS_BACKEND=keyfile
fi
export QT_QPA_PLATFORM=xcb

# Starts the client; its log is $work/client.log, its process $client.
# CLIENT_PREFIX runs it under a tool (valgrind's callgrind, say).
start_client() {
  local prefix=()
  read -r -a prefix <<<"${CLIENT_PREFIX:-}"
  "${prefix[@]}" "$build/src/tavrune" --api-base "$base" --files-base "$base" --web-base "$base" >"$work/client.log" 2>&1 &
  client=$!
  pids+=("$client")
}

# The client's own process: under a tool that starts it as a child
# (heaptrack), that child.
client_process() {
  local child=""
  if [ -n "${CLIENT_PREFIX:-}" ]; then child=$(pgrep -P "$client" -n -f "/src/tavrune" || true); fi
  echo "${child:-$client}"
}
rss_mb() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$(client_process)/status"; }
# Waits until the resident size has held for three looks two seconds apart,
# and prints it in MiB.
settled_rss() {
  local last="" same=0 now
  for _ in $(seq 1 60); do
    sleep 2
    now=$(rss_mb)
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
    [ "$same" -ge 2 ] && break
    last=$now
  done
  echo "$now"
}

window() { xdotool search --sync --onlyvisible --pid "$client" 2>/dev/null | tail -1; }
focus() { xdotool windowactivate --sync "$(window)" 2>/dev/null || xdotool windowfocus --sync "$(window)" 2>/dev/null || true; }
# The window fills the screen, so window and screen coordinates agree.
fill_screen() { xdotool windowsize --sync "$(window)" 1400 900 windowmove --sync "$(window)" 0 0 2>/dev/null || true; }

# Signs in with the demo account (the user field has the focus) and closes the
# first-run latency dialog a fresh profile meets over the frame.
sign_in() {
  local settle="${1:-6}"
  focus
  xdotool type --delay 20 "demo"
  xdotool key Tab
  xdotool type --delay 20 "demo-pass-2026"
  xdotool key Return
  sleep "$settle"
  focus
  xdotool key Escape
}

# Starts the client and signs in, its window filling the screen.
start_signed_in() {
  start_client
  window >/dev/null
  fill_screen
  sleep 3
  sign_in 6
  sleep 2
}

shot() {
  [ -n "${SHOTS_DIR:-}" ] || return 0
  mkdir -p "$SHOTS_DIR"
  import -window root "$SHOTS_DIR/$1.png" 2>/dev/null || true
}
