#!/usr/bin/env bash
# Changes the display's resolution while the real program shows its title screen (xrandr -s,
# no window manager) and checks that the whole picture is shown, letterboxed, at each new size
# within a few seconds. The X server is Xvnc, which can change its size where Xvfb cannot; SDL's
# own variable SDL_VIDEO_X11_XRANDR=0 keeps SDL from hearing of the change, as SDL on X11 does not
# for a monitor that stays connected. Screens are checked by letterbox_probe.
# Usage: run_resize.sh PROGRAM ASSETS PROBE XVNC XRANDR
set -uo pipefail

program=$1
assets=$2
probe=$3
xvnc=$4
xrandr=$5
here=$(cd "$(dirname "$0")" && pwd)

log_name=resize
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"

# A display number of its own, and no network port: nothing but this script talks to it.
server_pid=""
for _ in $(seq 1 20); do
  display_number=$((200 + RANDOM % 20000))
  [[ -e /tmp/.X11-unix/X$display_number || -e /tmp/.X$display_number-lock ]] && continue
  "$xvnc" ":$display_number" -geometry 1024x768 -depth 24 -SecurityTypes None -rfbport -1 \
    >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    [[ -e /tmp/.X11-unix/X$display_number ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$server_pid" 2>/dev/null && [[ -e /tmp/.X11-unix/X$display_number ]] && break
  server_pid=""
done
[[ -n $server_pid ]] || fail "no X server could be started"
stop_server() {
  cleanup
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
}
trap stop_server EXIT
export DISPLAY=:$display_number

rgb_shot() { import -window root -depth 8 "rgb:$work/$1.rgb"; }

# Sets the screen's size and waits (however long a busy machine takes) until the probe finds
# the title screen letterboxed on the whole of it.
expect_title_at() {
  local size=$1 width height
  "$xrandr" -s "$size" || fail "xrandr could not set $size"
  read -r width height < <(xdotool getdisplaygeometry)
  [[ "${width}x${height}" == "$size" ]] || fail "the X server is ${width}x${height}, not $size"
  for _ in $(seq 1 120); do
    program_alive
    rgb_shot "title_$size"
    if "$probe" title "$work/title_$size.rgb" "$width" "$height"; then return 0; fi
    sleep 0.5
  done
  fail "the title screen is not shown letterboxed on $size"
}

export SDL_VIDEO_X11_XRANDR=0
start_program
expect_title_at 1024x768
expect_title_at 800x600
expect_title_at 1280x1024
xdotool search --sync --name Flurrix windowfocus >/dev/null 2>&1 || true
press Escape
expect_clean_exit "on Esc"
echo "resize: the title screen covered 1024x768, 800x600 and 1280x1024 in turn"
