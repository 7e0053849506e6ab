# shellcheck shell=bash disable=SC2154
# Helpers for the scripts that play the real program under xvfb-run with xdotool; sourced, not
# run. The script sets program, assets, here (this folder) and log_name (its message prefix).

level0="$(dirname "$program")/dat/Zavid.map0"
work=$(mktemp -d)
pid=""

# A failed check must not leave the program running in the X server or shots in /tmp.
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "$log_name: $*" >&2
  tail -n 40 "$work/stderr" >&2
  if [[ -n ${E2E_KEEP_SHOTS:-} ]]; then cp "$work"/*.png "$work"/*.rgb "$E2E_KEEP_SHOTS"/ 2>/dev/null; fi
  exit 1
}

png_shot() { import -window root "$work/$1.png"; }
rgb_shot() { import -window root -depth 8 "rgb:$work/$1.rgb"; }

# Waits until the screen has changed $1 times, so that at least that many frames have been
# drawn since the call however long a busy machine takes for one (the snow moves every frame).
await_frames() {
  local wanted=$1 changes=0 previous step
  rgb_shot frame_0
  previous=$work/frame_0.rgb
  for step in $(seq 1 600); do
    program_alive
    sleep 0.05
    rgb_shot "frame_$step"
    if ! cmp -s "$previous" "$work/frame_$step.rgb"; then
      changes=$((changes + 1))
      [[ $changes -ge $wanted ]] && break
    fi
    rm -f "$previous"
    previous=$work/frame_$step.rgb
  done
  rm -f "$work"/frame_*.rgb
  [[ $changes -ge $wanted ]] || fail "the screen stood still for $wanted frames"
}

# Retries a screens.py check until it holds: a sanitizer build on a busy two-core machine can
# take many seconds to show its first frame.
expect_screen() {
  local check=$1 name=$2
  for _ in $(seq 1 120); do
    program_alive
    png_shot "$name"
    if python3 "$here/screens.py" "$check" "$work/$name.png" "$assets" "$level0"; then return 0; fi
    sleep 0.5
  done
  fail "the $check screen did not appear"
}

# A program that ended on its own (a crash, a sanitizer's report) fails the check at once, with
# its last words, instead of leaving the screen checks to wait for pictures that never come.
program_alive() {
  if [[ -n $pid ]] && ! kill -0 "$pid" 2>/dev/null; then
    # Only the shell that started the program can read its exit code, not a probe's subshell.
    if [[ $BASHPID == "$$" ]]; then
      wait "$pid"
      local status=$?
      pid=""
      fail "the program ended by itself with exit code $status"
    fi
    fail "the program ended by itself"
  fi
}

# A key pressed and let go; whoever waits for its effect waits for the screen that shows it.
press() {
  xdotool key --delay 120 "$1"
}

# VAR=value words for the program's environment alone (a script may set them).
program_env=()

# The X server must take connections before the program starts: on a busy machine a server that
# is not ready yet makes SDL's video start fail, and the program then shows its video failure.
await_x_server() {
  for _ in $(seq 1 100); do
    if xdotool getdisplaygeometry >/dev/null 2>&1; then return 0; fi
    sleep 0.2
  done
  fail "the X server on $DISPLAY takes no connections"
}

# The program draws into the X server (not SDL's dummy video) and needs no sound card.
start_program() {
  if [[ -n ${DISPLAY:-} ]]; then await_x_server; fi
  unset SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=dummy
  env "${program_env[@]}" "$program" 2>"$work/stderr" &
  pid=$!
}

# Title, Return for a new game, the story page, Return again: the first level is playing.
open_first_level() {
  expect_screen title title
  xdotool search --sync --name Flurrix windowfocus >/dev/null 2>&1 || true
  press Return
  expect_screen story story
  press Return
  expect_screen play play
}

# The program must end by itself within 30 s with exit code $1; $2 says after what.
expect_exit() {
  local want=$1 status
  for _ in $(seq 1 150); do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end $2"
  wait "$pid"
  status=$?
  pid=""
  [[ $status -eq $want ]] || fail "exit code $status $2, not $want"
}

# After the last key the program must end by itself, with exit code 0; $1 says after what.
expect_clean_exit() {
  expect_exit 0 "$1"
}
