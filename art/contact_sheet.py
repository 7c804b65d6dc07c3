#!/usr/bin/env python3
"""All pictures of the game on one page on a dark background, each at its real
size (the backdrop scaled down), for review. usage: contact_sheet.py <assets> <out.png>"""
import os
import sys

import cairo

assets, dest = sys.argv[1], sys.argv[2]
folder = os.path.join(assets, "image")
names = sorted(n for n in os.listdir(folder) if n.endswith(".png"))
icons = [os.path.join(assets, "icon", n) for n in ("kakera-64.png", "kakera-256.png")]
files = [os.path.join(folder, n) for n in names] + [p for p in icons if os.path.exists(p)]

W, PAD, LABEL = 1600, 14, 14
big = {"bg00.png": 0.35}
placed, x, y, row_h = [], PAD, PAD, 0
for path in files:
    img = cairo.ImageSurface.create_from_png(path)
    s = big.get(os.path.basename(path), 1.0)
    w, h = img.get_width() * s, img.get_height() * s
    cw = max(w, 70)
    if x + cw > W - PAD:
        x, y, row_h = PAD, y + row_h + LABEL + PAD, 0
    placed.append((path, img, s, x, y, w, h))
    x += cw + PAD
    row_h = max(row_h, h)
H = int(y + row_h + LABEL + 2 * PAD)

surf = cairo.ImageSurface(cairo.FORMAT_RGB24, W, H)
c = cairo.Context(surf)
g = cairo.LinearGradient(0, 0, 0, H)
g.add_color_stop_rgb(0, 0.04, 0.07, 0.19)
g.add_color_stop_rgb(1, 0.01, 0.02, 0.06)
c.set_source(g)
c.paint()
c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
c.set_font_size(10)
for path, img, s, x, y, w, h in placed:
    c.save()
    c.set_source_rgba(1, 1, 1, 0.08)
    c.rectangle(x - 1, y - 1, w + 2, h + 2)
    c.stroke()
    c.translate(x, y)
    c.scale(s, s)
    c.set_source_surface(img, 0, 0)
    c.paint()
    c.restore()
    c.set_source_rgb(0.7, 0.78, 0.9)
    c.move_to(x, y + h + 11)
    c.show_text("%s %dx%d" % (os.path.basename(path)[:-4], img.get_width(), img.get_height()))
surf.write_to_png(dest)
