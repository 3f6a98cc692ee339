#!/usr/bin/env python3
"""Writes the promotion feed samples: the folder promo-server serves by default and the feed
folders the scenario tests serve. The pictures are drawn here (a bus on a coloured ground), so
no picture comes from outside the project.

usage: tools/promo-server/make_sample.py   (from anywhere; writes beside itself and into tests)
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def png(width, height, pixel):
    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            row += bytes(pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def bus_picture(width, height, ground, paint):
    """A side view of a bus: body, windows, two wheels, over a plain ground."""
    bx0, bx1 = width * 0.12, width * 0.88
    by0, by1 = height * 0.28, height * 0.72
    wheel_r = height * 0.1
    wheels = [(width * 0.28, by1), (width * 0.72, by1)]

    def pixel(x, y):
        for cx, cy in wheels:
            if (x - cx) ** 2 + (y - cy) ** 2 <= wheel_r ** 2:
                return (25, 25, 25, 255)
        if bx0 <= x <= bx1 and by0 <= y <= by1:
            if by0 + (by1 - by0) * 0.12 <= y <= by0 + (by1 - by0) * 0.45:
                span = (bx1 - bx0) / 5
                if (x - bx0) % span > span * 0.18:
                    return (40, 60, 90, 255)
            return paint + (255,)
        return ground + (255,)

    return png(width, height, pixel)


PICTURES = {
    "icon_yellow.png": (96, 96, (60, 140, 220), (245, 190, 30)),
    "icon_red.png": (96, 96, (70, 170, 90), (215, 50, 60)),
    "rect_blue.png": (320, 100, (240, 240, 235), (50, 140, 230)),
    "inter_green.png": (480, 270, (30, 40, 60), (80, 200, 110)),
}


def entry(image, store, ident):
    return ("    <ad>\n      <imagelink>@BASE@/cp/images/%s</imagelink>\n"
            "      <storelink>%s</storelink>\n      <identifier>%s</identifier>\n    </ad>\n"
            % (image, store, ident))


def feed(icons, rects, inters):
    def section(name, entries):
        return "  <%s>\n%s  </%s>\n" % (name, "".join(entries), name)

    return ('<?xml version="1.0" encoding="utf-8"?>\n<cpads>\n' + section("bannericonads", icons) +
            section("bannerrectads", rects) + section("interstitialads", inters) + "</cpads>\n")


def write(folder, xml, pictures):
    os.makedirs(os.path.join(folder, "cp", "xmls"), exist_ok=True)
    os.makedirs(os.path.join(folder, "cp", "images"), exist_ok=True)
    with open(os.path.join(folder, "cp", "xmls", "googlecpads.xml"), "w") as f:
        f.write(xml)
    for name in pictures:
        w, h, ground, paint = PICTURES[name]
        with open(os.path.join(folder, "cp", "images", name), "wb") as f:
            f.write(bus_picture(w, h, ground, paint))


def main():
    store = "market://details?id=com.rallybus.%s"
    # The sample: two icon games, one rectangle, one interstitial, and the game's own entry,
    # which the game leaves out.
    write(os.path.join(HERE, "sample"),
          feed([entry("icon_yellow.png", store % "taxi", "com.rallybus.taxi"),
                entry("icon_red.png", store % "truck", "com.rallybus.truck"),
                entry("icon_red.png", store % "citybus", "com.rallybus.citybus")],
               [entry("rect_blue.png", "https://rallybus.example/games/coach", "com.rallybus.coach")],
               [entry("inter_green.png", store % "tram", "com.rallybus.tram")]),
          PICTURES.keys())
    # The scenarios' feed: one entry in each section.
    write(os.path.join(ROOT, "tests", "fixtures", "promo", "one_each"),
          feed([entry("icon_yellow.png", "https://rallybus.example/games/taxi", "com.rallybus.taxi")],
               [entry("rect_blue.png", "https://rallybus.example/games/coach", "com.rallybus.coach")],
               [entry("inter_green.png", "https://rallybus.example/games/tram", "com.rallybus.tram")]),
          ["icon_yellow.png", "rect_blue.png", "inter_green.png"])


if __name__ == "__main__":
    main()
