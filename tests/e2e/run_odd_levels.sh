#!/usr/bin/env bash
# The real program in a real X server (run under xvfb-run) with a first level that is no level
# file: a link to /dev/zero, then a FIFO. The start item loads it as a missing file (named on
# standard error, an empty map), and Esc and the exit item still leave with exit code 0.
set -uo pipefail

built=$1
assets=$2
here=$(cd "$(dirname "$0")" && pwd)
log_name="odd levels"
program=$built
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"

# The screen checks compare with the real first level; the program reads its damaged copy.
level0="$(dirname "$built")/dat/Zavid.map0"
mkdir -p "$work/game"
cp "$built" "$(dirname "$built")/libflurrixsound.so" "$work/game/"
cp -r "$(dirname "$built")/dat" "$work/game/"
program="$work/game/flurrix"

# Waits until standard error names the level file.
expect_named() {
  for _ in $(seq 1 300); do
    program_alive
    grep -q "LoadMap: dat/Zavid.map0" "$work/stderr" && return 0
    sleep 0.2
  done
  fail "the start item did not report dat/Zavid.map0"
}

for kind in zero fifo; do
  rm -f "$work/game/dat/Zavid.map0"
  if [[ $kind == zero ]]; then
    ln -s /dev/zero "$work/game/dat/Zavid.map0"
  else
    mkfifo "$work/game/dat/Zavid.map0"
  fi
  start_program
  expect_screen title "title_$kind"
  xdotool search --sync --name Flurrix windowfocus >/dev/null 2>&1 || true
  press Return
  expect_named
  press Escape
  expect_screen title "title_again_$kind"
  press Down
  press Return
  expect_clean_exit "by the exit item"
  echo "odd levels: $kind as the first level: named, then Esc and the exit item ended the game"
done
