#!/usr/bin/env bash
# Peak resident memory (VmHWM) and the share of a core of the real program in a real X server,
# driven by real keys: the title, two games with their story pages, walking and jumping, back to
# the title and out.
# Usage: bench/real_memory.sh [build/bin/flurrix] [screen, e.g. 1280x1024]
#        (starts its own xvfb-run when needed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/perf/bin/flurrix}
screen=${2:-800x600}
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$program" "$screen"
fi

unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
"$program" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

press() { xdotool key --delay 120 "$1"; sleep 0.5; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
peak() { awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"; }
# User and system time of the program so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
started=$(date +%s.%N)

sleep 1.5
xdotool search --sync --name Flurrix windowfocus >/dev/null 2>&1 || true
for game in 1 2; do
  press Return          # start
  sleep 1
  press Return          # close the story page
  for _ in 1 2 3; do
    hold Right 1.0
    hold Up 0.3
    hold Left 0.6
  done
  press Prior
  press Next
  press Escape          # back to the title
  sleep 1
done
kb=$(peak)
ticks=$(cpu_ticks)
share=$(echo "$ticks $(getconf CLK_TCK) $started $(date +%s.%N)" | awk '{ printf "%d", 100 * $1 / $2 / ($4 - $3) }')
press Escape            # end the program
wait "$pid" || true
trap - EXIT
echo "peak resident memory of the real program: $((kb / 1024)) MB ($kb kB); ${share} % of a core on ${screen}"
