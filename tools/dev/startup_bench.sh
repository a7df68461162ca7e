#!/usr/bin/env bash
# The client's first screen against the least Qt window that could show it.
# Builds a bare Qt Widgets window (a label, two line edits, a button; the same
# compiler, flags and Qt as the client) and a small watcher, then runs the bare
# window and the client in interleaved rounds, each start in a fresh profile
# (HOME and XDG folders), a fresh Xvfb, a fresh session bus and, where the
# machine allows it, a network namespace with loopback only. Each start is
# timed from exec to its first top-level window mapped; its resident memory
# is read 10 s later. Prints each start, then the medians and their ratios.
#   ROUNDS (default 5), CORES (default 0,1: the CPUs every start is pinned to),
#   BUILD_DIR (default build/), NO_BUS=1 (no session bus at all), RSS_AFTER_S.
#   --markdown prints the summary as a table row for the README.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
rounds="${ROUNDS:-5}"
cores="${CORES:-0,1}"
rss_after="${RSS_AFTER_S:-10}"
markdown=false
[ "${1:-}" = "--markdown" ] && markdown=true

for tool in Xvfb dbus-daemon taskset pkg-config; do
  command -v "$tool" >/dev/null || { echo "startup_bench: needs $tool" >&2; exit 2; }
done
client="$build/src/tavrune"
[ -x "$client" ] || { echo "startup_bench: build the client first ($client)" >&2; exit 2; }

out="$build/startup_bench"
mkdir -p "$out"
# The bare window takes the build's own optimisation, as the client does.
g++ -std=c++20 -O2 -fPIC -o "$out/bare_window" "$root/tools/dev/startup/bare_window.cpp" \
  $(pkg-config --cflags --libs Qt6Widgets)
g++ -std=c++20 -O2 -o "$out/first_window" "$root/tools/dev/startup/first_window.cpp" \
  $(pkg-config --cflags --libs xcb)

netns=()
if unshare -rn true 2>/dev/null; then netns=(unshare -rn); fi

# One start: prints "<ms> <KiB>".
start_one() {
  local what="$1" scratch display xvfb bus_pid="" bus_address=""
  scratch="$(mktemp -d)"
  mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/run"
  chmod 700 "$scratch/run"
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 20 -u "$fd" display || { echo "startup_bench: Xvfb did not start" >&2; kill "$xvfb"; return 1; }
  exec {fd}<&-
  if [ -z "${NO_BUS:-}" ]; then
    local lines
    lines="$(dbus-daemon --session --fork --address="unix:path=$scratch/run/bus" --print-address=1 --print-pid=1)"
    bus_address="$(sed -n 1p <<<"$lines")"
    bus_pid="$(sed -n 2p <<<"$lines")"
  fi
  local program=("$out/bare_window")
  if [ "$what" = client ]; then
    program=("$client" --api-base http://127.0.0.1:9 --files-base http://127.0.0.1:9 --web-base http://127.0.0.1:9)
  fi
  local environment=(PATH="$PATH" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
    XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
    DISPLAY=":$display" LANG=C.UTF-8)
  [ -n "$bus_address" ] && environment+=(DBUS_SESSION_BUS_ADDRESS="$bus_address")
  local line
  line="$(env -i "${environment[@]}" "${netns[@]}" taskset -c "$cores" \
    "$out/first_window" --rss-after "$rss_after" -- "${program[@]}" 2>/dev/null | tail -1)"
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
  sed -E 's/first_window_ms=([0-9.]+) rss_kib=([0-9-]+)/\1 \2/' <<<"$line"
}

bare_ms=() bare_kib=() client_ms=() client_kib=()
for ((round = 1; round <= rounds; ++round)); do
  # Alternate which goes first, so a warming disk cache favours neither.
  order=(bare client)
  ((round % 2 == 0)) && order=(client bare)
  for what in "${order[@]}"; do
    read -r ms kib < <(start_one "$what")
    echo "round $round $what: first window ${ms} ms, RSS $((kib / 1024)).$(((kib % 1024) * 10 / 1024)) MiB"
    if [ "$what" = bare ]; then bare_ms+=("$ms"); bare_kib+=("$kib"); else client_ms+=("$ms"); client_kib+=("$kib"); fi
  done
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
bm="$(median "${bare_ms[@]}")" cm="$(median "${client_ms[@]}")"
bk="$(median "${bare_kib[@]}")" ck="$(median "${client_kib[@]}")"
summary="$(awk -v bm="$bm" -v cm="$cm" -v bk="$bk" -v ck="$ck" -v md="$markdown" -v n="$rounds" 'BEGIN {
  if (md == "true") {
    printf "| bare window | %.0f ms | %.1f MiB |\n| client sign-in page | %.0f ms (%.2fx) | %.1f MiB (%.2fx) |\n", bm, bk / 1024, cm, cm / bm, ck / 1024, ck / bk
  } else {
    printf "median of %d: bare window %.0f ms, %.1f MiB; client %.0f ms, %.1f MiB; ratios: time %.2fx, memory %.2fx\n", n, bm, bk / 1024, cm, ck / 1024, cm / bm, ck / bk
  }
}')"
echo "$summary"
[ ${#netns[@]} -eq 0 ] && echo "(no network namespace on this machine: the starts shared the host's network)"
exit 0
