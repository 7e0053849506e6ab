#!/usr/bin/env bash
# The real program in a real X server (run under xvfb-run) without its sound library: the sound
# failure box comes up, and SIGTERM or SIGINT sent while it is up end the program with the
# failure's exit code 1.
set -uo pipefail

program=$1
work=$(mktemp -d)
pid=""
cleanup() {
  if [[ -n $pid ]]; then kill -KILL "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "failure box: $*" >&2; cat "$work/stderr" >&2 2>/dev/null; exit 1; }

mkdir -p "$work/game"
cp "$program" "$work/game/"
cp -r "$(dirname "$program")/dat" "$work/game/"

box_up() { xwininfo -root -tree | grep -qF '"Flurrix - Sound Error"'; }

for signal in TERM INT; do
  # The last run's box must be gone, or it would be taken for this run's.
  for _ in $(seq 1 100); do box_up || break; sleep 0.1; done
  unset SDL_VIDEODRIVER
  SDL_AUDIODRIVER=dummy "$work/game/flurrix" 2>"$work/stderr" </dev/null >/dev/null &
  pid=$!
  # A sanitizer build on a busy machine can take many seconds to get this far.
  for _ in $(seq 1 600); do
    box_up && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its box came up"
    sleep 0.2
  done
  box_up || fail "the sound failure box did not come up"
  kill -0 "$pid" 2>/dev/null || fail "the program ended while its box was up"
  kill -s "$signal" "$pid"
  expect_exit 1 "after SIG$signal while its box was up"
  echo "failure box: SIG$signal ended the program with exit code 1"
done
