#!/usr/bin/env bash
# Runs the real program on a screen of another size or shape than its picture (under xvfb-run,
# no window manager) and checks that the screen shows exactly what the game drew, scaled into
# the centred letterbox: the title screen, then the first level's heads-up texts, the title
# again, and the exit. Screens are checked by letterbox_probe.
set -uo pipefail

program=$1
assets=$2
probe=$3
here=$(cd "$(dirname "$0")" && pwd)
log_name=letterbox
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"

read -r screen_width screen_height < <(xdotool getdisplaygeometry)
[[ -n ${screen_width:-} ]] || fail "cannot read the screen's size"

rgb_shot() { import -window root -depth 8 "rgb:$work/$1.rgb"; }

# Waits (however long a busy machine takes to draw) until the probe finds the screen.
expect_letterbox() {
  local question=$1 name=$2
  for _ in $(seq 1 240); do
    rgb_shot "$name"
    if "$probe" "$question" "$work/$name.rgb" "$screen_width" "$screen_height"; then return 0; fi
    sleep 0.5
  done
  fail "the $question screen is not shown letterboxed on ${screen_width}x${screen_height}"
}

# Holds a key until the program has drawn two new frames, so that one of its frames began
# with the key down whatever the frames take; the game acts on the release.
press_seen() {
  local key=$1 changes=0 previous
  xdotool keydown "$key"
  rgb_shot seen_0
  previous=$work/seen_0.rgb
  for step in $(seq 1 600); do
    sleep 0.1
    rgb_shot "seen_$step"
    if ! cmp -s "$previous" "$work/seen_$step.rgb"; then
      changes=$((changes + 1))
      [[ $changes -ge 2 ]] && break
    fi
    rm -f "$previous"
    previous=$work/seen_$step.rgb
  done
  rm -f "$work"/seen_*.rgb
  xdotool keyup "$key"
  [[ $changes -ge 2 ]] || fail "the screen stood still while $key was held"
}

start_program
expect_letterbox title title
xdotool search --sync --name Flurrix windowfocus >/dev/null 2>&1 || true
press_seen Return
expect_letterbox hud first_level
press_seen Escape
expect_letterbox title title_again
press_seen Escape
expect_clean_exit "on Esc"
echo "letterbox: title, the first level's texts, title again and exit seen on ${screen_width}x${screen_height}"
