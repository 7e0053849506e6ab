#!/usr/bin/env python3
"""Checks a screenshot of the game against the embedded pictures, region by region.

Snow, sparkles, clouds and the frame-rate text differ from run to run, so every check is a
share of matching pixels in a chosen region, never an exact picture. The reference pixels come
from decoding the committed assets at test time, so the checks follow the art when it changes.
"""
import subprocess
import sys

WIDTH, HEIGHT = 800, 600
TOLERANCE = 20          # per channel: RGB565 on screen against 8-bit pictures
KEY_LEVEL = 8           # darker than this in every channel is black, skipped by keyed blits
SCROLL = (100, 50, 600, 400)
HUD_BAND = 35           # the heads-up texts stand above this line
CLOUD_BAND = 160        # clouds drift above this line
TEXT_COLOUR = (255, 245, 240)
START_TILE = 254


def decode(path):
    """The picture as a list of rows of (r, g, b)."""
    size = subprocess.run(["convert", path, "-format", "%w %h", "info:"], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return [[tuple(raw[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]


def close(a, b):
    return all(abs(p - q) <= TOLERANCE for p, q in zip(a, b))


def keyed(pixel):
    return all(c < KEY_LEVEL for c in pixel)


def read_level(path):
    """Cell codes of a level file: {(col, row): code}."""
    data = open(path, "rb").read()
    at = 8
    width_end = data.index(b"\r", at)
    width = int(data[at:width_end])
    height_end = data.index(b"\n", width_end + 1)
    height = int(data[width_end + 1:height_end])
    at = height_end + 2                        # the item-layer flag follows the height
    at = data.index(b"\n", at) + 1 + 2 + 60    # tileset name, two zero bytes, three names
    cells = {}
    for row in range(height):
        for col in range(width):
            cells[(col, row)] = data[at + row * width + col]
    return cells


def in_rect(x, y, rect):
    rx, ry, rw, rh = rect
    return rx <= x < rx + rw and ry <= y < ry + rh


class Screen:
    def __init__(self, shot, assets, level_file):
        self.shot = decode(shot)
        self.assets = assets
        self.level_file = level_file

    def share(self, reference, rect, offset=(0, 0), skip=lambda x, y: False):
        """Share of the reference's unkeyed pixels in rect that the screen shows."""
        x0, y0, w, h = rect
        counted = shown = 0
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                if skip(x, y):
                    continue
                want = reference[y - offset[1]][x - offset[0]]
                if keyed(want):
                    continue
                counted += 1
                shown += close(self.shot[y][x], want)
        return shown / counted if counted else 0.0

    def title(self):
        # Below the menu words and the walking figures.
        return self.share(decode(self.assets + "/title.jpg"), (0, 320, WIDTH, HEIGHT - 320))

    def scroll(self):
        return self.share(decode(self.assets + "/scroll.png"), SCROLL, offset=SCROLL[:2])

    def text_on_scroll(self):
        """Text-coloured pixels on the scroll's lines beyond what the parchment itself has."""
        scroll = decode(self.assets + "/scroll.png")
        extra = 0
        for y in range(100, 300):
            for x in range(106, 690):
                extra += close(self.shot[y][x], TEXT_COLOUR)
                extra -= close(scroll[y - 50][x - 100], TEXT_COLOUR)
        return extra

    def tile_cells(self):
        cells = read_level(self.level_file)
        return {cell: code for cell, code in cells.items() if code > 1}

    def tiles(self, skip_scroll):
        sheet = decode(self.assets + "/tileset.png")
        counted = shown = 0
        for (col, row), code in self.tile_cells().items():
            sx, sy = (code - 1) % 16 * 32, (code - 1) // 16 * 32
            for dy in range(32):
                for dx in range(32):
                    x, y = col * 32 + dx, row * 32 + dy
                    if x >= WIDTH or y >= HEIGHT or (skip_scroll and in_rect(x, y, SCROLL)):
                        continue
                    want = sheet[sy + dy][sx + dx]
                    if keyed(want):
                        continue
                    counted += 1
                    shown += close(self.shot[y][x], want)
        return shown / counted if counted else 0.0

    def backdrop(self, skip_scroll):
        covered = {(c, r) for (c, r) in self.tile_cells()}

        def skip(x, y):
            return (y < CLOUD_BAND or (x // 32, y // 32) in covered
                    or (skip_scroll and in_rect(x, y, SCROLL)))
        return self.share(decode(self.assets + "/backdrop.jpg"), (0, 0, WIDTH, HEIGHT), skip=skip)


def changed_where_steady(before_a, before_b, after, rect):
    """Pixels in rect that were the same in both earlier shots and differ in the later one."""
    x0, y0, w, h = rect
    count = 0
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if before_a[y][x] == before_b[y][x] and not close(before_a[y][x], after[y][x]):
                count += 1
    return count


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "walked":
        # walked A1 A2 B LEVEL: the figure's region about the start tile changed far more than
        # a region of open air above it, where only snow passes.
        a1, a2, b = (decode(p) for p in args[:3])
        start = [cell for cell, code in read_level(args[3]).items() if code == START_TILE]
        col, row = min(start, key=lambda cell: (cell[1], cell[0]))
        figure = (col * 32 - 8, row * 32 - 8, 46, 56)
        control = (col * 32 - 8, max(row * 32 - 200, CLOUD_BAND), 46, 56)
        moved = changed_where_steady(a1, a2, b, figure)
        control = changed_where_steady(a1, a2, b, control)
        print(f"walked: figure region {moved} changed pixels, control {control}")
        sys.exit(0 if moved >= 100 and moved > 3 * control + 20 else 1)
    shot, assets, level_file = args[:3]
    screen = Screen(shot, assets, level_file)
    if command == "title":
        share = screen.title()
        print(f"title: {share:.2f} of the title picture shown")
        ok = share >= 0.85
    elif command == "story":
        scroll, text = screen.scroll(), screen.text_on_scroll()
        tiles, backdrop = screen.tiles(True), screen.backdrop(True)
        print(f"story: scroll {scroll:.2f}, text pixels {text}, tiles {tiles:.2f}, "
              f"backdrop {backdrop:.2f}")
        ok = scroll >= 0.6 and text >= 300 and tiles >= 0.8 and backdrop >= 0.7
    elif command == "play":
        scroll, tiles, backdrop = screen.scroll(), screen.tiles(False), screen.backdrop(False)
        print(f"play: scroll {scroll:.2f}, tiles {tiles:.2f}, backdrop {backdrop:.2f}")
        ok = scroll < 0.4 and tiles >= 0.8 and backdrop >= 0.7
    else:
        sys.exit(f"unknown check {command}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
