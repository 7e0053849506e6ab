#!/usr/bin/env bash
# The real program on a broken install, with no display (SDL's dummy video): a sound library cut
# short and a machine without fonts are start-up failures, each named on standard error, with
# exit code 1; neither may crash the program or leave it running.
set -uo pipefail

program=$1
limit=60    # seconds; only a hang comes near it
sound_failure="Flurrix - Sound Error: Sorry cant Initialize Sound System"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "broken install: $*" >&2; cat "$work/stderr" >&2 2>/dev/null; exit 1; }

# A copy of the program's folder, to damage without touching the build.
copy_program() {
  rm -rf "$work/game"
  mkdir -p "$work/game"
  cp "$program" "$(dirname "$program")/libflurrixsound.so" "$work/game/"
  cp -r "$(dirname "$program")/dat" "$work/game/"
}

# Runs the copy; $1 is the text standard error must hold.
expect_failure() {
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "${@:2}" \
    timeout --kill-after=5 "$limit" "$work/game/flurrix" 2>"$work/stderr" </dev/null >/dev/null
  local status=$?
  (( status == 124 || status == 137 )) && fail "the program was still running after ${limit}s"
  (( status == 1 )) || fail "exit code $status, not 1"
  grep -qF "$1" "$work/stderr" || fail "standard error does not say: $1"
}

for kilobytes in 1 2 4 8; do
  copy_program
  head -c $((kilobytes * 1024)) "$(dirname "$program")/libflurrixsound.so" >"$work/game/libflurrixsound.so"
  expect_failure "$sound_failure"
  echo "broken install: the sound library cut to $kilobytes KB is a failed sound start"
done

# Fontconfig that sees one empty folder: no font at all.
copy_program
mkdir -p "$work/nofonts" "$work/cache"
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$work/nofonts</dir><cachedir>$work/cache</cachedir></fontconfig>
CONF
expect_failure "fonts-liberation2" FONTCONFIG_FILE="$work/fonts.conf"
echo "broken install: without fonts the program ends and names the package"
