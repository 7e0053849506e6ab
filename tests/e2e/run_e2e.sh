#!/usr/bin/env bash
# Plays the real program in a real X server (run under xvfb-run) with real key presses:
# title, start, story page, walking, back to the title, exit. Screens are checked by screens.py.
set -uo pipefail

program=$1
assets=$2
here=$(cd "$(dirname "$0")" && pwd)
log_name=e2e
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"

# The game writes no files: the whole run with empty home and cache folders leaves them empty.
mkdir -p "$work/home" "$work/cache"
program_env=(HOME="$work/home" XDG_CACHE_HOME="$work/cache")
start_program
open_first_level

# The figure stands on the first level's start tile until Right walks it away: Right is held
# until the figure's region has changed far more than open air does.
await_frames 10
png_shot standing_a
await_frames 10
png_shot standing_b
xdotool keydown Right
walked=0
for _ in $(seq 1 100); do
  await_frames 20
  png_shot walked
  if python3 "$here/screens.py" walked "$work/standing_a.png" "$work/standing_b.png" \
    "$work/walked.png" "$level0"; then
    walked=1
    break
  fi
done
xdotool keyup Right
(( walked == 1 )) || fail "the figure did not walk"

press Escape
expect_screen title title_again
press Escape

expect_clean_exit "on Esc"
written=$(find "$work/home" "$work/cache" -mindepth 1 | head -n 5)
[[ -z $written ]] || fail "the run wrote into its empty home or cache folder: $written"
echo "e2e: title, story page, walking, title again and exit all seen; no file written"
