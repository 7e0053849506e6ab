#!/usr/bin/env bash
# The real program where there is no display at all and no video driver was asked for: it must
# end by itself, soon, with a non-zero exit code and the video failure text on standard error.
set -uo pipefail

program=$1
limit=20    # seconds; the program gives up at once, even in a sanitizer build on a busy machine
expected="Flurrix - DirectX Error: You need at least DirectX 7 to run this game"

stderr_file=$(mktemp)
trap 'rm -f "$stderr_file"' EXIT
start=$(date +%s)
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  timeout --kill-after=5 "$limit" "$program" 2>"$stderr_file" </dev/null >/dev/null
status=$?
elapsed=$(( $(date +%s) - start ))

echo "no display: exit code $status after ${elapsed}s"
fail() { echo "no display: $*" >&2; cat "$stderr_file" >&2; exit 1; }
(( status == 124 || status == 137 )) && fail "the program was still running after ${limit}s"
(( status != 0 )) || fail "the program reported success"
grep -qF "$expected" "$stderr_file" || fail "the video failure text is not on standard error"
echo "no display: the video failure was reported"
