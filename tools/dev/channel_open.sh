#!/usr/bin/env bash
# How long a click on the 10,000-message channel takes to show its newest
# message: the stand-in service with --large-channel, the client signed in as
# `demo` under Xvfb with a window manager; RUNS times (default 10) a click on
# "#news", then on "#general", timed from the click on "#general" to the
# client's log line of the first paint that shows the newest row
# (the "tavrune.chat.timing" category).
# Needs Xvfb, openbox and xdotool (desktop_session.sh installs what is missing);
# BUILD_DIR picks the build folder.
# Prints each run and then the minimum, median and maximum in ms; then the
# client's CPU time over the runs, the CPU time per wheel notch over the list (NOTCHES of them, 0.2 s apart, less
# what as many idle windows of 0.2 s cost, one before each notch; the
# scheduler's own count in ns, with the user and system shares of the
# kernel's ticks), and the client's resident memory with the
# channel open, after Ctrl+Home has paged to its first message (PAGES presses,
# one older page each) and after Ctrl+End has come back. PRESCROLL=n scrolls
# n notches up and back before the wheel's notches are counted.
set -euo pipefail
SERVICE_ARGS="--large-channel"
source "$(dirname "$0")/desktop_session.sh"
runs="${RUNS:-10}"
export QT_LOGGING_RULES="tavrune.chat.timing.info=true"

start_signed_in

now_ms() { date +%s%3N; }
ticks="$(getconf CLK_TCK)"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$client/stat"; }
click() { xdotool mousemove --sync "$1" "$2" click 1; }
stamps() { grep -c "newest message painted at" "$work/client.log" || true; }

times=()
open_c0=$(cpu_ticks)
for i in $(seq 1 "$runs"); do
  # Another channel first, so the click on #general opens it afresh.
  click 122 366
  sleep 2
  before=$(stamps)
  t0=$(now_ms)
  click 142 331
  for _ in $(seq 1 300); do [ "$(stamps)" -gt "$before" ] && break; sleep 0.02; done
  line=$(grep "newest message painted at" "$work/client.log" | tail -1 || true)
  if [ "$(stamps)" -le "$before" ]; then
    echo "run $i: no paint of the newest message logged within 6 s" >&2
    continue
  fi
  t1=${line##* }
  times+=($((t1 - t0)))
  echo "run $i: $((t1 - t0)) ms"
  sleep 1
done
open_c1=$(cpu_ticks)
echo "client CPU over the runs: $(( (open_c1 - open_c0) * 1000 / ticks / runs )) ms per run (two opens and the idle seconds between)"
shot channel_open
[ ${#times[@]} -gt 0 ] && printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m = (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2; printf "click -> newest message painted: min %d, median %d, max %d ms over %d runs\n", a[1], m, a[NR], NR}'

open_mb=$(settled_rss)

# Each thread's run time in ns (the first field of its schedstat: the stat
# file counts in 10 ms ticks, several notches' worth) and its user and system
# ticks, one "tid ns utime stime" line per thread.
threads() {
  local t run
  for t in /proc/"$client"/task/*; do
    read -r run _ 2>/dev/null <"$t/schedstat" || continue
    echo "${t##*/} $run $(awk '{print $14, $15}' "$t/stat" 2>/dev/null) $(tr ' ' _ 2>/dev/null <"$t/comm")"
  done
}
rest() { sleep 0.2; }
notch() { xdotool click 4; sleep 0.2; }

# Idle stretches and notches taken in turn, each looked at on its own: the
# wordmark's strikes come after pauses of random length, so an idle stretch
# taken apart from the notches may hold more or fewer of them than the
# notches' stretch, by more than a notch's difference. Prints the idle
# windows' and the notch windows' ns, user ticks and system ticks: for each
# window, each thread's look after it less its look before (a thread that
# began in it, all it used).
interleaved() {
  local count="$1" looks
  looks="$(mktemp)"
  threads | sed 's/^/0 /' >"$looks"
  for i in $(seq 1 "$count"); do
    rest
    threads | sed "s/^/$((2 * i - 1)) /" >>"$looks"
    notch
    threads | sed "s/^/$((2 * i)) /" >>"$looks"
  done
  awk '{k = $1; n[k, $2] = $3; u[k, $2] = $4; s[k, $2] = $5; reader[$2] = ($6 == "QXcbEventQueue"); tids[k] = tids[k] " " $2; last = k}
       END {
         for (k = 1; k <= last; k++) {
           w = (k % 2) ? "idle" : "wheel"
           m = split(tids[k], list, " ")
           for (j = 1; j <= m; j++) {
             t = list[j]
             b = ((k - 1, t) in n)
             ns[w] += n[k, t] - (b ? n[k - 1, t] : 0)
             if (reader[t]) x[w] += n[k, t] - (b ? n[k - 1, t] : 0)
             us[w] += u[k, t] - (b ? u[k - 1, t] : 0)
             ss[w] += s[k, t] - (b ? s[k - 1, t] : 0)
           }
         }
         printf "%d %d %d %d %d %d %d %d\n", ns["idle"], us["idle"], ss["idle"], ns["wheel"], us["wheel"], ss["wheel"], x["idle"], x["wheel"]
       }' "$looks"
  rm -f "$looks"
}

notches="${NOTCHES:-40}"
xdotool mousemove --sync 900 450
# PRESCROLL notches up and as many back first: the notches measured then go
# over rows the list has laid out and drawn before, apart from what new rows
# cost (their layout, glyphs drawn for the first time, older pages).
for _ in $(seq 1 "${PRESCROLL:-0}"); do xdotool click 4; sleep 0.1; done
for _ in $(seq 1 "${PRESCROLL:-0}"); do xdotool click 5; sleep 0.1; done
[ "${PRESCROLL:-0}" -gt 0 ] && sleep 2
read -r idle_ns idle_u idle_s wheel_ns wheel_u wheel_s idle_x wheel_x < <(interleaved "$notches")
awk -v n="$notches" -v i="$idle_ns" -v w="$wheel_ns" -v iu="$idle_u" -v is="$idle_s" -v wu="$wheel_u" -v ws="$wheel_s" \
    -v ix="$idle_x" -v wx="$wheel_x" -v tick="$((1000 / ticks))" 'BEGIN {
  printf "wheel: %.2f ms CPU per notch over %d notches (idle windows between them %.1f ms), %.2f ms of it in the X event reader thread; of the kernel'"'"'s ticks less idle: user %.2f, system %.2f ms per notch\n",
         (w - i) / n / 1e6, n, i / 1e6, (wx - ix) / n / 1e6, (wu - iu) * tick / n, (ws - is) * tick / n
}'

# The keys reach the list through the composer, which has the focus.
xdotool mousemove --sync 880 868 click 1
for _ in $(seq 1 "${PAGES:-220}"); do xdotool key ctrl+Home; sleep 0.25; done
top_mb=$(settled_rss)
shot channel_top
xdotool key ctrl+End
back_mb=$(settled_rss)
echo "resident memory: ${open_mb} MiB with the channel open, ${top_mb} MiB at its first message, ${back_mb} MiB back at the end"
