#!/usr/bin/env bash
# The real program on displays of lower refresh rates (SDL's reported rate forced by a preloaded
# shim), in a real X server with real keys, on two small levels of its own: the walking speed
# with Right held 2.5 s (three runs at 60 and at 30 Hz, and their medians), and the row that a
# fall from the top of the screen lands on at 60, 30, 24 and 20 Hz.
# Usage: bench/slow_display/run.sh [build/normal/bin/flurrix]   (starts its own xvfb-run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=${1:-$root/build/normal/bin/flurrix}
if [[ -z ${SLOW_DISPLAY_SERVER:-} ]]; then
  export SLOW_DISPLAY_SERVER=1
  exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$program"
fi
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
pid=""
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
sheet=$root/assets/sprites.png
# shellcheck disable=SC2046
gcc -shared -fPIC -O2 $(pkg-config --cflags sdl2) "$here/refresh_rate.c" -o "$work/shim.so" -ldl

# A program folder with one level of our own: "walk" starts on a long floor, "fall" at the top
# of the screen above a floor five rows thick.
make_folder() {
  local kind=$1
  mkdir -p "$work/$kind/dat"
  cp "$program" "$(dirname "$program")/libflurrixsound.so" "$work/$kind/"
  python3 - "$kind" "$work/$kind/dat/Zavid.map0" <<'PY'
import sys
kind, path = sys.argv[1], sys.argv[2]
rows = [[0] * 25 for _ in range(19)]
start_row, start_col, floor_row, floor_rows = (15, 1, 16, 3) if kind == "walk" else (1, 7, 14, 5)
rows[start_row][start_col] = 254
for r in range(floor_row, min(19, floor_row + floor_rows)):
    rows[r] = [97] * 25
data = b"PLT0100" + bytes([32]) + b"25\r19\n\0tiles.png\n\0\0"
for field in (b"Test", b"Bench", b""):
    data += field.ljust(20, b"\0")
data += b"".join(bytes(row) for row in rows)
open(path, "wb").write(data)
PY
}

# Starts the folder's program at a refresh rate and plays into the first level.
play() {
  local kind=$1 hz=$2
  FORCE_REFRESH_HZ=$hz LD_PRELOAD=$work/shim.so "$work/$kind/flurrix" 2>/dev/null &
  pid=$!
  sleep 3
  xdotool search --sync --name Flurrix windowfocus >/dev/null 2>&1 || true
  xdotool key --delay 120 Return
  sleep 1.5
  xdotool key --delay 120 Return
  sleep 1.5
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

walk_speed() {
  local hz=$1 x0 x1 rest
  play walk "$hz"
  import -window root "$work/a.png"
  read -r x0 rest < <(python3 "$here/locate_player.py" "$work/a.png" "$sheet" 476 484)
  xdotool keydown Right sleep 2.5 keyup Right
  sleep 0.5
  import -window root "$work/b.png"
  read -r x1 rest < <(python3 "$here/locate_player.py" "$work/b.png" "$sheet" 476 484)
  stop
  python3 -c "print(round(($x1 - $x0) / 2.5, 1))"
}

landing_row() {
  local hz=$1 x y rest
  play fall "$hz"
  sleep 1
  import -window root "$work/f.png"
  read -r x y rest < <(python3 "$here/locate_player.py" "$work/f.png" "$sheet" 300 500 220 228)
  stop
  echo $((y / 32))
}

median() { printf '%s\n' "$@" | sort -n | sed -n 2p; }

make_folder walk
make_folder fall
declare -A speeds
for hz in 60 30; do
  runs=()
  for _ in 1 2 3; do runs+=("$(walk_speed "$hz")"); done
  speeds[$hz]=$(median "${runs[@]}")
  echo "walking at $hz Hz: ${runs[*]} px/s, median ${speeds[$hz]}"
done
echo "walking speed at 30 Hz against 60 Hz: $(python3 -c "print(round(${speeds[30]} / ${speeds[60]}, 3))")"
for hz in 60 30 24 20; do echo "fall at $hz Hz lands on row $(landing_row "$hz")"; done
