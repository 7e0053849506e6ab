#!/usr/bin/env bash
# The game writes no files. The renderer question's child makes a real GL context (Mesa under
# Xvfb), whose drivers keep caches in the home folder; with empty home and cache folders it must
# leave them empty. Run under xvfb-run.
# Usage: run_no_files.sh RENDERER_QUESTION_PROBE
set -uo pipefail

probe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/cache"

unset SDL_VIDEODRIVER
renderer=$(HOME=$work/home XDG_CACHE_HOME=$work/cache "$probe")
if [[ -z $renderer ]]; then
  echo "no_files: the question reached no OpenGL, so it shows nothing about its caches" >&2
  exit 1
fi
left=$(find "$work/home" "$work/cache" -mindepth 1 | head -n 5)
if [[ -n $left ]]; then
  echo "no_files: asking OpenGL ($renderer) wrote into the empty folders:" >&2
  echo "$left" >&2
  exit 1
fi
echo "no_files: the renderer question ($renderer) left the home and cache folders empty"
