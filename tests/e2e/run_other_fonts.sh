#!/usr/bin/env bash
# The real program in a real X server (run under xvfb-run) on a machine whose only fonts are
# DejaVu (fonts-dejavu-core): no face answers to "Arial", yet the story page shows its text.
set -uo pipefail

program=$1
assets=$2
here=$(cd "$(dirname "$0")" && pwd)
log_name="other fonts"
dejavu=/usr/share/fonts/truetype/dejavu
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"

[[ -d $dejavu ]] || { echo "other fonts: $dejavu is not installed; nothing to check"; exit 0; }
mkdir -p "$work/cache"
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$dejavu</dir><cachedir>$work/cache</cachedir></fontconfig>
CONF
export FONTCONFIG_FILE="$work/fonts.conf"

start_program
expect_screen title title
xdotool search --sync --name Flurrix windowfocus >/dev/null 2>&1 || true
press Return
expect_screen story story
press Escape
expect_screen title title_again
press Escape
expect_clean_exit "on Esc"
echo "other fonts: with DejaVu alone the story page shows its text"
