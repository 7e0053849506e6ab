#!/usr/bin/env bash
# Plays the real program in a real X server (run under xvfb-run) with real key presses:
# title, start, story page, walking, back to the title, exit. Screens are checked by screens.py.
set -uo pipefail

program=$1
assets=$2
here=$(cd "$(dirname "$0")" && pwd)
level0="$(dirname "$program")/dat/Zavid.map0"
work=$(mktemp -d)
pid=""

cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "e2e: $*" >&2
  tail -n 40 "$work/stderr" >&2
  cp "$work"/*.png "${E2E_KEEP_SHOTS:-/dev/null}" 2>/dev/null
  exit 1
}

shot() { import -window root "$work/$1.png"; }

# Retries a screen check until it holds, for slow machines.
expect_screen() {
  local check=$1 name=$2
  for _ in $(seq 1 30); do
    shot "$name"
    if python3 "$here/screens.py" "$check" "$work/$name.png" "$assets" "$level0"; then return 0; fi
    sleep 0.5
  done
  fail "the $check screen did not appear"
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

# The figure stands on the first level's start tile until Right walks it away.
sleep 0.5
shot standing_a
sleep 0.4
shot standing_b
xdotool keydown Right
sleep 1.2
xdotool keyup Right
sleep 0.3
shot walked
python3 "$here/screens.py" walked "$work/standing_a.png" "$work/standing_b.png" \
  "$work/walked.png" "$level0" || fail "the figure did not walk"

press Escape
expect_screen title title_again
press Escape

for _ in $(seq 1 50); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end on Esc"
wait "$pid"
status=$?
pid=""
[[ $status -eq 0 ]] || fail "exit code $status"
echo "e2e: title, story page, walking, title again and exit all seen"
