#!/usr/bin/env python3
"""A mock game screen put together from the pictures (not the game's own drawing),
to judge them in context: sizes, contrast on the play field and on the orange
side panels. usage: mock_screen.py <assets> <out.png>"""
import math
import os
import random
import sys

import cairo

assets, dest = sys.argv[1], sys.argv[2]


def img(name):
    return cairo.ImageSurface.create_from_png(os.path.join(assets, "image", name))


def part(c, s, x, y, sx, sy, w, h, scale=1.0, angle=0.0, alpha=1.0):
    c.save()
    c.translate(x, y)
    c.rotate(angle)
    c.scale(scale, scale)
    c.rectangle(-w / 2, -h / 2, w, h)
    c.clip()
    c.set_source_surface(s, -w / 2 - sx, -h / 2 - sy)
    c.paint_with_alpha(alpha)
    c.restore()


surf = cairo.ImageSurface(cairo.FORMAT_RGB24, 1280, 720)
c = cairo.Context(surf)
c.set_source_rgb(0, 0, 0)
c.paint()
rnd = random.Random(3)
# the backdrop at a quarter of its brightness, top quarter showing
bg = img("bg00.png")
c.save()
c.rectangle(320, 0, 640, 720)
c.clip()
c.translate(640 - 512, 720 - 256)
c.set_source_surface(bg, 0, 0)
c.paint()
c.restore()
c.set_source_rgba(0, 0, 0, 0.75)
c.rectangle(320, 0, 640, 720)
c.fill()
for _ in range(90):
    x, y = rnd.uniform(320, 960), rnd.uniform(0, 720)
    col = rnd.choice([(1, 1, 1), (0, 1, 1), (1, 1, 0), (1, 0, 1), (0, 0, 1), (1, 0, 0), (0, 1, 0)])
    c.set_source_rgb(*col)
    c.set_line_width(1)
    c.move_to(x, y)
    c.line_to(x, y + rnd.choice([2, 4, 8]))
    c.stroke()
# sprites
f = img("fighter00.png")
part(c, f, 640, 620, 0, 0, 48, 64)
shot = img("p_bullet00.png")
for y in (560, 500, 440):
    part(c, shot, 640, y, 0, 0, 8, 20)
side = img("p_bullet01.png")
part(c, side, 600, 612, 0, 0, 24, 12)
part(c, side, 680, 612, 24, 0, 24, 12)
miss = img("p_bullet03.png")
part(c, miss, 610, 520, 0, 0, 10, 22, angle=-0.3)
for k, (name, frames, x, y, ang) in enumerate([("enemy00.png", 2, 420, 160, 0), ("enemy01.png", 2, 520, 120, 0),
                                                ("enemy02.png", 1, 620, 170, 0), ("enemy03.png", 1, 720, 130, math.pi),
                                                ("enemy04.png", 2, 820, 180, 0), ("enemy08.png", 2, 470, 260, 0),
                                                ("enemy09.png", 2, 770, 260, math.pi), ("enemy10.png", 2, 870, 90, 0)]):
    s = img(name)
    w, h = s.get_width() // frames, s.get_height()
    part(c, s, x, y, (frames - 1) * w, 0, w, h, angle=ang)
for name, x, y, a in (("enemy05.png", 380, 420, 0.3), ("enemy06.png", 880, 380, 1.0), ("enemy07.png", 520, 360, 2.0)):
    part(c, img(name), x, y, 0, 0, img(name).get_width(), img(name).get_height(), angle=a)
eb = img("e_bullet00.png")
for k in range(10):
    a = k * math.pi / 5
    part(c, eb, 420 + 50 * math.cos(a), 160 + 50 * math.sin(a), 0, 0, 12, 12)
e1 = img("e_bullet01.png")
for k in (-1, 0, 1):
    part(c, e1, 640 + 40 * k, 300 + 10 * abs(k), 0, 0, 16, 16)
e2 = img("e_bullet02.png")
part(c, e2, 700, 470, 0, 0, 40, 40, scale=0.8)
for k, (item, x, y) in enumerate((("item02.png", 560, 450), ("item07.png", 760, 520), ("item12.png", 820, 450),
                                  ("item19.png", 460, 520))):
    c.set_source_surface(img(item), x - 14, y - 14)
    c.paint()
ex = img("explosion00.png")
part(c, ex, 900, 300, 128, 0, 64, 64)
bomb = img("p_bullet05.png")
part(c, bomb, 380, 560, 0, 0, 72, 72, scale=1.2)
# side panels in the game's orange with the title squeezed into the right header
c.set_source_rgb(1, 165 / 255, 0)
c.rectangle(0, 0, 320, 720)
c.rectangle(960, 0, 320, 720)
c.fill()
t = img("title.png")
c.save()
c.translate(960, 0)
c.scale(320 / t.get_width(), 160 / t.get_height())
c.set_source_surface(t, 0, 0)
c.paint()
c.restore()
for k in range(4):
    c.set_source_surface(img("equip%02d.png" % k), 990 + 35 * k, 600)
    c.paint()
surf.write_to_png(dest)
