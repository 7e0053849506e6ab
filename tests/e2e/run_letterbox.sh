#!/usr/bin/env bash
# Runs the real program on a screen of another size or shape than its picture (an X server of its
# own, no window manager) and checks that the screen shows exactly what the game drew, scaled
# into the centred letterbox: the title screen, then the first level's heads-up texts, the title
# again, and the exit. Screens are checked by letterbox_probe.
# Usage: run_letterbox.sh PROGRAM ASSETS PROBE WIDTHxHEIGHT
set -uo pipefail

program=$1
assets=$2
probe=$3
screen=$4
here=$(cd "$(dirname "$0")" && pwd)

# Many X servers start at once on a shared machine; a search for a free display that begins at
# a number of its own rarely meets another's, where a key meant for one program reaches another.
if [[ -z ${LETTERBOX_SERVER:-} ]]; then
  export LETTERBOX_SERVER=1
  exec xvfb-run -a -n $((200 + RANDOM % 20000)) -s "-screen 0 ${screen}x24" "$0" "$@"
fi

log_name=letterbox
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"

read -r screen_width screen_height < <(xdotool getdisplaygeometry)
[[ "${screen_width:-}x${screen_height:-}" == "$screen" ]] ||
  fail "the X server is ${screen_width:-?}x${screen_height:-?}, not $screen: not ours"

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
  xdotool keydown "$1"
  await_frames 2
  xdotool keyup "$1"
}

# Only our program may take the keys this script sends.
expect_only_our_window() {
  local windows
  windows=$(xdotool search --name '^Flurrix$' 2>/dev/null)
  [[ $(wc -w <<<"$windows") -eq 1 && $(xdotool getwindowpid "$windows" 2>/dev/null) == "$pid" ]] ||
    fail "the X server shows other windows named Flurrix than our program's"
}

start_program
expect_letterbox title title
expect_only_our_window
xdotool search --sync --name Flurrix windowfocus >/dev/null 2>&1 || true
press_seen Return
expect_letterbox hud first_level
press_seen Escape
expect_letterbox title title_again
press_seen Escape
expect_clean_exit "on Esc"
echo "letterbox: title, the first level's texts, title again and exit seen on ${screen_width}x${screen_height}"
