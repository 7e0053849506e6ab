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
walk_pixels=30    # a second of walking covers far more than this
jump_pixels=10

log_name=playthrough
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"

# Retries a probe question until it is answered yes; the answer goes to standard output.
expect_probe() {
  local name=$1; shift
  for _ in $(seq 1 40); do
    program_alive
    rgb_shot "$name"
    if "$probe" "$1" "$work/$name.rgb" "${@:2}"; then return 0; fi
    sleep 0.3
  done
  return 1
}

start_program
open_first_level

# The figure where it stays for two looks some frames apart: landed, or done walking or sliding.
figure_at_rest() {
  local name=$1 xa ya xb yb
  for _ in $(seq 1 40); do
    read -r xa ya < <(expect_probe "${name}_a" figure) || return 1
    await_frames 4
    read -r xb yb < <(expect_probe "${name}_b" figure) || return 1
    if [[ $xa == "$xb" && $ya == "$yb" ]]; then
      echo "$xb $yb"
      return 0
    fi
  done
  return 1
}

# Walking: the figure's x grows while Right is held, until it has gone far enough.
read -r x0 y0 < <(figure_at_rest standing) || fail "no figure at rest on the first level"
xdotool keydown Right
walked=0
for _ in $(seq 1 100); do
  read -r xw _ < <(expect_probe walking figure) || xw=$x0
  if (( xw >= x0 + walk_pixels )); then walked=1; break; fi
  await_frames 2
done
xdotool keyup Right
(( walked == 1 )) || fail "the figure did not walk right"
read -r x1 y1 < <(figure_at_rest walked) || fail "no figure at rest after walking"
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
  figure_at_rest "landed$attempt" >/dev/null || fail "no figure at rest after jump $attempt"
done
(( jumped == 1 )) || fail "the figure did not jump"
read -r x2 y2 < <(figure_at_rest landed) || fail "no figure at rest after the jump"
echo "playthrough: after the jump the figure is at $x2,$y2"

# Page Up on the first level of a fresh run: nothing higher has been reached, the level stays 1.
expect_probe level_before level 1 || fail "the level text does not read 1 before Page Up"
press Prior
await_frames 3
rgb_shot level_after
"$probe" level "$work/level_after.rgb" 1 || fail "the level changed on Page Up"
expect_screen play after_page_up

# Esc leaves the level for the title; Down moves the cursor to the exit item; Return ends.
press Escape
expect_screen title title_again
press Down
expect_probe cursor cursor 265 || fail "the cursor did not move to the exit item"
press Return

expect_clean_exit "on the exit item"
echo "playthrough: title, story, walking, jumping, Page Up, title again and the exit item all seen"
