#!/usr/bin/env python3
"""Where the player's frame stands in a screenshot of the 800 x 600 screen, as "x y share".

Usage: locate_player.py SHOT SPRITE_SHEET Y0 Y1 [X0 X1]: the best match of any of the eight
player frames (keyed on black) with its top-left corner in the given range.
"""
import subprocess
import sys

TOLERANCE = 24


def decode(path):
    size = subprocess.run(["convert", path, "-format", "%w %h", "info:"], check=True,
                          capture_output=True, text=True).stdout.split()
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return int(size[0]), raw


def main():
    shot_width, shot = decode(sys.argv[1])
    sheet_width, sheet = decode(sys.argv[2])
    y0, y1 = int(sys.argv[3]), int(sys.argv[4])
    x0, x1 = (int(sys.argv[5]), int(sys.argv[6])) if len(sys.argv) > 6 else (0, 770)
    frames = []
    for fx in range(0, 240, 30):
        points = []
        for y in range(31):
            for x in range(30):
                i = (y * sheet_width + fx + x) * 3
                if max(sheet[i:i + 3]) >= 8:
                    points.append((x, y, sheet[i], sheet[i + 1], sheet[i + 2]))
        frames.append(points[::3])

    def share(x, y):
        best = 0.0
        for points in frames:
            hits = 0
            for dx, dy, r, g, b in points:
                i = ((y + dy) * shot_width + x + dx) * 3
                if (abs(shot[i] - r) <= TOLERANCE and abs(shot[i + 1] - g) <= TOLERANCE
                        and abs(shot[i + 2] - b) <= TOLERANCE):
                    hits += 1
            best = max(best, hits / len(points))
        return best

    _, (cx, cy) = max((share(x, y), (x, y)) for y in range(y0, y1 + 1, 2)
                      for x in range(x0, x1 + 1, 3))
    found = max((share(x, y), (x, y)) for y in range(max(y0, cy - 2), min(y1, cy + 2) + 1)
                for x in range(max(x0, cx - 3), min(x1, cx + 3) + 1))
    print(found[1][0], found[1][1], round(found[0], 2))


main()
