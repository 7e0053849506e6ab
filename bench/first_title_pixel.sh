#!/usr/bin/env bash
# Start-up of the real program as a player sees it: from exec to the first pixel of the title on
# the screen of a real X server (Xvfb, black root, no window manager), against the least SDL
# program that covers the screen with one borderless window presented once through the window
# surface. The runs alternate, so both meet the same load.
# Usage: bench/first_title_pixel.sh [BIN_DIR] [RUNS] [SCREEN]   (defaults: build/perf/bin 5 800x600)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/perf/bin}
runs=${2:-5}
screen=${3:-800x600}
display=${FIRST_PIXEL_DISPLAY:-:$((300 + RANDOM % 20000))}

Xvfb "$display" -screen 0 "${screen}x24" -br -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
game=() least=()
for run in $(seq 1 "$runs"); do
  least+=("$("$bin/first_pixel" "$bin/least_window")")
  game+=("$("$bin/first_pixel" "$bin/flurrix")")
  echo "run $run: least SDL program ${least[-1]} ms, flurrix ${game[-1]} ms"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
g=$(median "${game[@]}")
l=$(median "${least[@]}")
echo "median of $runs on $screen: flurrix $g ms, least SDL program $l ms: $(awk -v g="$g" -v l="$l" 'BEGIN { printf "%.2f", g / l }') x"
