#!/usr/bin/env bash
# Plays the real program in a real X server (run under xvfb-run) with real key presses: title,
# start, story page closed, walking and jumping, Page Up on the first level of a fresh run (the
# level stays 1), Esc back to the title, Down and Return on the exit item, exit code 0.
# Title, story and play screens are checked by screens.py; the figure, the level text and the
# menu cursor by playthrough_probe.
set -uo pipefail

program=$1
assets=$2
probe=$3
here=$(cd "$(dirname "$0")" && pwd)
level0="$(dirname "$program")/dat/Zavid.map0"
work=$(mktemp -d)
pid=""
walk_pixels=30    # a second of walking covers far more than this
jump_pixels=10

cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "playthrough: $*" >&2
  tail -n 40 "$work/stderr" >&2
  if [[ -n ${E2E_KEEP_SHOTS:-} ]]; then cp "$work"/*.png "$work"/*.rgb "$E2E_KEEP_SHOTS"/ 2>/dev/null; fi
  exit 1
}

png_shot() { import -window root "$work/$1.png"; }
rgb_shot() { import -window root -depth 8 "rgb:$work/$1.rgb"; }

# Retries a screens.py check until it holds, for slow machines.
expect_screen() {
  local check=$1 name=$2
  for _ in $(seq 1 30); do
    png_shot "$name"
    if python3 "$here/screens.py" "$check" "$work/$name.png" "$assets" "$level0"; then return 0; fi
    sleep 0.5
  done
  fail "the $check screen did not appear"
}

# Retries a probe question until it is answered yes; the answer goes to standard output.
expect_probe() {
  local name=$1; shift
  for _ in $(seq 1 10); do
    rgb_shot "$name"
    if "$probe" "$1" "$work/$name.rgb" "${@:2}"; then return 0; fi
    sleep 0.3
  done
  return 1
}

press() {
  xdotool key --delay 120 "$1"
  sleep 0.4
}

unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
"$program" 2>"$work/stderr" &
pid=$!

expect_screen title title
xdotool search --sync --name Flurrix windowfocus >/dev/null 2>&1 || true
press Return
expect_screen story story
press Return
expect_screen play play

# Walking: the figure's x grows while Right is held.
sleep 0.5
read -r x0 y0 < <(expect_probe standing figure) || fail "no figure on the first level"
xdotool keydown Right
sleep 1.0
xdotool keyup Right
sleep 0.6
read -r x1 y1 < <(expect_probe walked figure) || fail "no figure after walking"
echo "playthrough: figure at $x0,$y0, after walking right at $x1,$y1"
(( x1 >= x0 + walk_pixels )) || fail "the figure did not walk right ($x0 -> $x1)"

# Jumping: while Up is held the figure rises above where it stood. Where it comes down depends
# on the level's ground there, so afterwards it only has to be found again.
jumped=0
for attempt in 1 2 3; do
  xdotool keydown Up
  sleep 0.15
  read -r xa ya < <(expect_probe "jump$attempt" figure) || ya=$y1
  xdotool keyup Up
  echo "playthrough: jump $attempt shows the figure at y $ya (standing at $y1)"
  if (( ya <= y1 - jump_pixels )); then jumped=1; break; fi
  sleep 1
done
(( jumped == 1 )) || fail "the figure did not jump"
sleep 1.5
read -r x2 y2 < <(expect_probe landed figure) || fail "no figure after the jump"
echo "playthrough: after the jump the figure is at $x2,$y2"

# Page Up on the first level of a fresh run: nothing higher has been reached, the level stays 1.
expect_probe level_before level 1 || fail "the level text does not read 1 before Page Up"
press Prior
sleep 0.6
rgb_shot level_after
"$probe" level "$work/level_after.rgb" 1 || fail "the level changed on Page Up"
expect_screen play after_page_up

# Esc leaves the level for the title; Down moves the cursor to the exit item; Return ends.
press Escape
expect_screen title title_again
press Down
expect_probe cursor cursor 265 || fail "the cursor did not move to the exit item"
press Return

for _ in $(seq 1 50); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end on the exit item"
wait "$pid"
status=$?
pid=""
[[ $status -eq 0 ]] || fail "exit code $status"
echo "playthrough: title, story, walking, jumping, Page Up, title again and the exit item all seen"
