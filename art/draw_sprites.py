#!/usr/bin/env python3
"""Draws every picture of the game into <out>/image/ (and the title logo).

usage: draw_sprites.py <assets folder>

Orientation: the fighter, the placed enemies and the missile point up; the back
3-way shot points down; bullets and bombs are round. Bosses face down, toward
the player, with their gun 70 pixels below their centre.
"""
import math
import os
import random
import sys

import cairo
import numpy as np

from gfx import (P, blur, fbm, ramp, circle, ellipse, fill_stroke, grid, layer, lin, mirrored, mix, over, poly,
                 rad, rgba, save, src, strip, text_path, text_width)

OUT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "assets", "image")
TAU = 2 * math.pi


def out(name, a):
    save(a, os.path.join(OUT, name))


def glowdot(c, x, y, r, col, core="#ffffff"):
    src(c, rad(x, y, r, (0, core), (0.35, col), (1, col, 0.0)))
    circle(c, x, y, r)
    c.fill()


# --- the fighter ------------------------------------------------------------
FIGHTER_W, FIGHTER_H = 48, 64


def fighter_frame(bank, flick):
    """bank: 0 straight, +1 banking left, -1 banking right; flick: engine frame 0/1."""
    cx = FIGHTER_W / 2
    sl = 1.0 - 0.4 * max(bank, 0) + 0.05 * max(-bank, 0)
    sr = 1.0 - 0.4 * max(-bank, 0) + 0.05 * max(bank, 0)
    dx = -2.0 * bank

    def draw(c):
        # engine light under the hull
        fl = 11 if flick == 0 else 8
        for ex in (-3.2, 3.2):
            x = cx + dx + ex * (sr if ex > 0 else sl)
            src(c, lin(x, 52, x, 53 + fl, (0, "#ffffff"), (0.3, "ice"), (0.65, "cyan"), (1, "cyan2", 0.0)))
            c.move_to(x - 2.6, 53)
            c.curve_to(x - 2.6, 56, x - 0.8, 53 + fl * 0.8, x, 53 + fl)
            c.curve_to(x + 0.8, 53 + fl * 0.8, x + 2.6, 56, x + 2.6, 53)
            c.close_path()
            c.fill()
            glowdot(c, x, 54.5, 2.4 if flick == 0 else 2.0, "cyan")
        # wings
        wing = [(0, 22), (5, 25), (19.5, 42), (20.5, 47), (8, 47), (5, 51), (0, 51)]
        pts = mirrored(cx, wing, sl, sr, dx)
        poly(c, pts)
        light_l = 1.0 if bank >= 0 else 0.6
        src(c, lin(cx + dx - 22 * sl, 0, cx + dx + 22 * sr, 0,
                   (0, mix("silver2", "silver4", 1 - light_l)), (0.45, "silver1"), (0.55, "silver2"),
                   (1, mix("silver3", "silver4", 0.8 if bank > 0 else 0.0))))
        c.fill_preserve()
        src(c, "steel")
        c.set_line_width(0.9)
        c.stroke()
        # tail fins
        fin = [(3, 40), (9, 50), (10, 57), (4, 55)]
        for side, s in ((1, sr), (-1, sl)):
            poly(c, [(cx + dx + side * x * s, y) for x, y in fin])
            src(c, lin(0, 40, 0, 57, (0, "silver2"), (1, "silver4")))
            c.fill_preserve()
            src(c, "steel")
            c.set_line_width(0.8)
            c.stroke()
        # fuselage
        body = [(0, 3), (2.2, 9), (4.2, 20), (5, 34), (4.6, 50), (3.4, 55), (0, 55)]
        poly(c, mirrored(cx, body, sl, sr, dx))
        src(c, lin(cx + dx - 5, 0, cx + dx + 5, 0, (0, "silver2"), (0.4, "#ffffff"), (1, "silver3")))
        c.fill_preserve()
        src(c, "steel")
        c.set_line_width(0.9)
        c.stroke()
        # panel lines and the cyan strakes on the wings
        c.set_line_width(1.1)
        for side, s in ((1, sr), (-1, sl)):
            src(c, "cyan", 0.95)
            c.move_to(cx + dx + side * 6 * s, 29)
            c.line_to(cx + dx + side * 16.5 * s, 42)
            c.stroke()
            src(c, "silver4", 0.7)
            c.set_line_width(0.7)
            c.move_to(cx + dx + side * 7 * s, 46.5)
            c.line_to(cx + dx + side * 18.5 * s, 46.5)
            c.stroke()
            c.set_line_width(1.1)
        # canopy
        ellipse(c, cx + dx * 1.3, 17, 2.5, 6)
        src(c, lin(0, 11, 0, 23, (0, "ice"), (0.35, "cyan2"), (1, "navy")))
        c.fill()
        ellipse(c, cx + dx * 1.3 - 0.8, 14.5, 0.9, 2.2)
        src(c, "#ffffff", 0.9)
        c.fill()
        # wing-tip lights
        glowdot(c, cx + dx + 20 * sr, 45, 2.0, "cyan")
        glowdot(c, cx + dx - 20 * sl, 45, 2.0, "cyan")

    return layer(FIGHTER_W, FIGHTER_H, draw, glow=1.6, strength=0.7)


def make_fighter():
    rows = [[fighter_frame(b, f) for b in (0, 1, -1)] for f in (0, 1)]
    out("fighter00.png", grid(rows))


# --- the player's shots -----------------------------------------------------

def make_player_shots():
    def front(c):
        src(c, lin(0, 2, 0, 18, (0, "#ffffff"), (0.5, "ice"), (1, "cyan2", 0.0)))
        ellipse(c, 4, 9, 2.6, 8)
        c.fill()
        src(c, "#ffffff")
        ellipse(c, 4, 6, 1.2, 3.5)
        c.fill()
    out("p_bullet00.png", layer(8, 20, front, glow=1.2, strength=0.9))

    def side(direction):
        def draw(c):
            cx = 12 - 3 * direction
            c.save()
            c.translate(cx, 6)
            c.scale(direction, 1)
            # a crescent of energy, convex toward the flight
            c.move_to(-2, -5.2)
            c.curve_to(8, -4, 8, 4, -2, 5.2)
            c.curve_to(3, 3, 3, -3, -2, -5.2)
            c.restore()
            src(c, lin(cx - 6 * direction, 0, cx + 8 * direction, 0, (0, "cyan2", 0.0), (0.6, "cyan"),
                       (1, "#ffffff")))
            c.fill()
            c.set_line_width(0.8)
            src(c, "ice", 0.6)
            c.move_to(cx - 6 * direction, 6)
            c.line_to(cx - 11 * direction, 6)
            c.stroke()
        return layer(24, 12, draw, glow=1.3, strength=0.9)
    out("p_bullet01.png", strip([side(-1), side(1)]))

    def back(c):
        # a dart pointing down
        poly(c, [(6, 11), (10, 3.5), (6, 5.5), (2, 3.5)])
        src(c, lin(0, 3, 0, 11, (0, "cyan2"), (0.5, "cyan"), (1, "#ffffff")))
        c.fill()
        glowdot(c, 6, 8.5, 2.3, "ice")
    out("p_bullet02.png", layer(12, 12, back, glow=1.0, strength=0.9))

    def missile(c):
        src(c, lin(0, 16, 0, 21, (0, "#ffffff"), (0.3, "amber"), (1, "orange", 0.0)))
        ellipse(c, 5, 18, 1.8, 3)
        c.fill()
        body = [(0, 1), (1.6, 4), (1.8, 15), (0, 16)]
        poly(c, mirrored(5, body))
        src(c, lin(3, 0, 7, 0, (0, "silver2"), (0.4, "#ffffff"), (1, "silver3")))
        c.fill()
        for s in (-1, 1):
            poly(c, [(5 + s * 1.8, 10), (5 + s * 3.8, 15), (5 + s * 3.8, 16.5), (5 + s * 1.8, 15)])
            src(c, "silver3")
            c.fill()
        poly(c, mirrored(5, [(0, 1), (1.3, 3.5), (0, 4.2)]))
        src(c, "cyan")
        c.fill()
    out("p_bullet03.png", layer(10, 22, missile, glow=1.0, strength=0.6))

    def bomb(c):
        src(c, rad(8, 8, 6.5, (0, "#ffffff"), (0.35, "ice"), (0.75, "cyan2"), (1, "blue3")))
        circle(c, 8, 8, 5.6)
        c.fill()
        c.set_line_width(1.1)
        src(c, "#ffffff", 0.8)
        ellipse(c, 8, 8, 6.4, 2.4)
        c.stroke()
    out("p_bullet04.png", layer(16, 16, bomb, glow=1.2, strength=0.8))

    def burst(c):
        rnd = random.Random(45)
        src(c, rad(36, 36, 34, (0, "#ffffff"), (0.2, "#ffffff", 0.95), (0.42, "ice", 0.7), (0.62, "cyan", 0.45),
                   (0.78, "cyan2", 0.6), (0.86, "ice", 0.85), (0.92, "cyan2", 0.4), (1, "blue3", 0.0)))
        circle(c, 36, 36, 34)
        c.fill()
        c.set_line_width(1.4)
        for i in range(16):
            a = i * TAU / 16 + rnd.uniform(-0.1, 0.1)
            r0, r1 = rnd.uniform(14, 20), rnd.uniform(27, 33)
            src(c, lin(36 + r0 * math.cos(a), 36 + r0 * math.sin(a), 36 + r1 * math.cos(a),
                       36 + r1 * math.sin(a), (0, "#ffffff", 0.0), (1, "#ffffff", 0.95)))
            c.move_to(36 + r0 * math.cos(a), 36 + r0 * math.sin(a))
            c.line_to(36 + r1 * math.cos(a), 36 + r1 * math.sin(a))
            c.stroke()
    out("p_bullet05.png", layer(72, 72, burst, glow=2.0, strength=0.6))

    def beam(c):
        src(c, lin(0, 0, 8, 0, (0, "cyan2", 0.0), (0.2, "cyan2", 0.7), (0.38, "ice"), (0.5, "#ffffff"),
                   (0.62, "ice"), (0.8, "cyan2", 0.7), (1, "cyan2", 0.0)))
        c.rectangle(0, 0, 8, 8)
        c.fill()
    out("p_bullet06.png", layer(8, 8, beam))


# --- placed enemies (nose up at angle 0) -------------------------------------
EDGE = "ink"


def hull(c, pts, top, bottom, edge=EDGE, width=1.0, x0=None, x1=None, shade=None):
    poly(c, pts)
    if x0 is not None:
        src(c, lin(x0, 0, x1, 0, (0, shade or bottom), (0.45, top), (1, bottom)))
    else:
        ys = [p[1] for p in pts]
        src(c, lin(0, min(ys), 0, max(ys), (0, top), (1, bottom)))
    c.fill_preserve()
    src(c, edge)
    c.set_line_width(width)
    c.stroke()


def enemy_spinner(frame):
    def draw(c):
        cx, cy = 24, 24
        # rotor blades, a third of a turn apart; the second frame is turned by 60 degrees
        for i in range(3):
            a = -math.pi / 2 + i * TAU / 3 + frame * math.pi / 3
            c.save()
            c.translate(cx, cy + 2)
            c.rotate(a)
            poly(c, [(4, -2.5), (18, -4.5), (20, 0), (18, 3), (4, 2.5)])
            src(c, lin(4, 0, 20, 0, (0, "orange2"), (0.7, "orange"), (1, "amber")))
            c.fill_preserve()
            src(c, EDGE)
            c.set_line_width(0.9)
            c.stroke()
            c.restore()
        # the spindle body
        body = [(0, 2), (5, 12), (7.5, 24), (5, 38), (0, 46)]
        hull(c, mirrored(cx, body), "amber", "orange2", x0=cx - 8, x1=cx + 8, shade="orange3")
        ring = rad(cx, cy + 2, 9, (0, "#ffffff"), (0.4, "amber"), (0.75, "orange"), (1, "orange2"))
        src(c, ring)
        circle(c, cx, cy + 2, 6.5)
        c.fill_preserve()
        src(c, EDGE)
        c.set_line_width(1)
        c.stroke()
        glowdot(c, cx, 9, 2.6, "red", core="hot")
    return layer(48, 48, draw, glow=1.5, strength=0.7)


def enemy_dart(frame):
    def draw(c):
        cx = 24
        wing = [(0, 3), (3, 10), (6, 20), (20.5, 14), (21.5, 19), (12, 34), (6, 44), (0, 40)]
        hull(c, mirrored(cx, wing), "red", "red2", x0=2, x1=46, shade="red3")
        body = [(0, 3), (3.5, 12), (4.5, 30), (2.5, 42), (0, 43)]
        hull(c, mirrored(cx, body), "#ff8a8a", "red2", x0=cx - 5, x1=cx + 5, shade="red3", width=0.8)
        c.set_line_width(1.2)
        src(c, "amber", 0.9)
        for s in (-1, 1):
            c.move_to(cx + s * 8, 21)
            c.line_to(cx + s * 19, 17)
            c.stroke()
        glowdot(c, cx, 13, 2.8, "amber", core="hot")
        on = 1.0 if frame == 1 else 0.45
        for s in (-1, 1):
            glowdot(c, cx + s * 19.5, 16.5, 2.6 * on + 0.6, "amber" if frame == 1 else "orange")
            src(c, lin(0, 38, 0, 47, (0, "hot", on), (0.5, "orange", 0.8 * on), (1, "red", 0)))
            ellipse(c, cx + s * 4, 43, 1.8, 4.5)
            c.fill()
    return layer(48, 48, draw, glow=1.5, strength=0.7)


def enemy_beetle():
    def draw(c):
        cx = 24
        # mandibles toward the top
        for s in (-1, 1):
            poly(c, [(cx + s * 5, 14), (cx + s * 12, 2), (cx + s * 15, 4), (cx + s * 12, 16)])
            src(c, lin(0, 2, 0, 16, (0, "magenta"), (1, "magenta2")))
            c.fill_preserve()
            src(c, EDGE)
            c.set_line_width(0.9)
            c.stroke()
        shell = [(0, 8), (9, 10), (17, 18), (19, 30), (15, 40), (7, 46), (0, 46)]
        hull(c, mirrored(cx, shell), "magenta", "magenta3", x0=4, x1=44, shade="magenta3")
        # armour plates
        c.set_line_width(1.0)
        src(c, "magenta3", 0.9)
        c.move_to(cx, 14)
        c.line_to(cx, 45)
        c.stroke()
        for y, w in ((22, 16), (31, 17), (39, 13)):
            c.move_to(cx - w, y)
            c.curve_to(cx - w / 2, y + 3, cx + w / 2, y + 3, cx + w, y)
            c.stroke()
        src(c, lin(0, 10, 0, 30, (0, "#ffffff", 0.5), (1, "#ffffff", 0.0)))
        ellipse(c, cx - 6, 20, 4, 7)
        c.fill()
        glowdot(c, cx, 16, 3.4, "amber", core="hot")
        for s in (-1, 1):
            glowdot(c, cx + s * 12, 34, 2.2, "amber")
    return layer(48, 48, draw, glow=1.5, strength=0.7)


def enemy_hornet():
    def draw(c):
        cx = 24
        for s in (-1, 1):
            poly(c, [(cx + s * 3, 18), (cx + s * 13, 27), (cx + s * 14, 34), (cx + s * 4, 30)])
            src(c, lin(cx, 0, cx + s * 14, 0, (0, "amber2"), (1, "amber")))
            c.fill_preserve()
            src(c, EDGE)
            c.set_line_width(0.9)
            c.stroke()
            # pincers
            poly(c, [(cx + s * 2, 8), (cx + s * 7, 2), (cx + s * 8, 4), (cx + s * 4, 11)])
            src(c, "amber2")
            c.fill()
        body = [(0, 4), (4, 10), (5, 22), (3.5, 36), (0, 45)]
        hull(c, mirrored(cx, body), "amber", "orange2", x0=cx - 6, x1=cx + 6, shade="amber3")
        c.set_line_width(1.3)
        src(c, "orange3", 0.85)
        for y in (26, 31, 36):
            c.move_to(cx - 4, y)
            c.line_to(cx + 4, y)
            c.stroke()
        glowdot(c, cx, 11, 3.2, "red", core="hot")
    return layer(48, 48, draw, glow=1.5, strength=0.7)


def enemy_ray(frame):
    def draw(c):
        cx, cy = 24, 14
        spread = 1.0 if frame == 1 else 0.78
        lift = 0 if frame == 1 else -3
        wing = [(0, 3), (6, 6), (20.5 * spread, 8 + lift), (21.5 * spread, 12 + lift), (12, 18), (6, 24), (0, 21)]
        hull(c, mirrored(cx, wing), "orange", "orange2", x0=cx - 23, x1=cx + 23, shade="orange3")
        c.set_line_width(1.0)
        src(c, "amber", 0.9)
        for s in (-1, 1):
            c.move_to(cx + s * 5, 10)
            c.line_to(cx + s * 19 * spread, 10 + lift)
            c.stroke()
        ellipse(c, cx, cy - 2, 4, 6)
        src(c, lin(0, 6, 0, 18, (0, "amber"), (1, "orange2")))
        c.fill_preserve()
        src(c, EDGE)
        c.set_line_width(0.9)
        c.stroke()
        glowdot(c, cx, cy - 4, 2.6, "amber", core="hot")
    return layer(48, 28, draw, glow=1.4, strength=0.7)


def enemy_crab(frame):
    def draw(c):
        cx = 24
        for s in (-1, 1):
            # a pincer: an arm and two prongs opening toward the top
            c.save()
            c.translate(cx + s * 8, 18)
            c.scale(s * 0.95, 1)
            poly(c, [(0, 6), (3, -3), (4, -13), (7, -15), (7.5, -6), (10, -9), (12, -16), (14.5, -12), (13, -2),
                     (10, 6), (5, 10)])
            c.restore()
            src(c, lin(0, 2, 0, 28, (0, "#ff8070"), (0.4, "red"), (1, "red2")))
            c.fill_preserve()
            src(c, EDGE)
            c.set_line_width(0.9)
            c.stroke()
        body = [(0, 10), (10, 14), (16, 24), (15, 34), (8, 44), (0, 44)]
        hull(c, mirrored(cx, body), "#ff6a5a", "red3", x0=6, x1=42, shade="red3")
        c.set_line_width(1.1)
        src(c, "red3")
        for y, w in ((24, 14), (32, 13)):
            c.move_to(cx - w, y)
            c.curve_to(cx - 4, y - 3, cx + 4, y - 3, cx + w, y)
            c.stroke()
        a = 1.0 if frame == 1 else 0.4
        for s in (-1, 1):
            glowdot(c, cx + s * 5, 18, 2.5 * a + 0.6, "amber" if frame == 1 else "orange")
        glowdot(c, cx, 38, 3.0 * a + 0.8, "orange", core="hot")
    return layer(48, 48, draw, glow=1.5, strength=0.7)


def enemy_manta(frame):
    def draw(c):
        cx = 24
        wing = [(0, 4), (7, 8), (16, 14), (22, 24), (20, 28), (10, 27), (4, 34), (1.5, 46), (0, 46)]
        hull(c, mirrored(cx, wing), "magenta", "magenta2", x0=2, x1=46, shade="magenta3")
        c.set_line_width(1.0)
        src(c, "#ffb0e4", 0.9)
        for s in (-1, 1):
            c.move_to(cx + s * 5, 13)
            c.curve_to(cx + s * 12, 16, cx + s * 17, 20, cx + s * 20, 26)
            c.stroke()
        ellipse(c, cx, 16, 5, 8)
        src(c, lin(0, 8, 0, 24, (0, "#ffd0f0"), (0.3, "magenta"), (1, "magenta3")))
        c.fill()
        a = 1.0 if frame == 1 else 0.45
        glowdot(c, cx, 13, 3.0 * a + 0.6, "amber", core="hot")
        for s in (-1, 1):
            glowdot(c, cx + s * 11, 24, 2.0 * a + 0.5, "magenta")
    return layer(48, 48, draw, glow=1.5, strength=0.7)


def enemy_trident(frame):
    def draw(c):
        cx = 24
        for s in (-1, 1):
            poly(c, [(cx + s * 10, 22), (cx + s * 16, 4), (cx + s * 19, 8), (cx + s * 21, 30), (cx + s * 13, 36)])
            src(c, lin(0, 4, 0, 36, (0, "amber"), (1, "orange2")))
            c.fill_preserve()
            src(c, EDGE)
            c.set_line_width(0.9)
            c.stroke()
        body = [(0, 2), (4, 8), (9, 20), (10, 34), (6, 44), (0, 45)]
        hull(c, mirrored(cx, body), "#ffb060", "red2", x0=cx - 10, x1=cx + 10, shade="red3")
        c.set_line_width(1.2)
        src(c, "red3", 0.9)
        c.move_to(cx - 7, 26)
        c.line_to(cx, 30)
        c.line_to(cx + 7, 26)
        c.stroke()
        a = 1.0 if frame == 1 else 0.4
        glowdot(c, cx, 14, 3.2 * a + 0.6, "red", core="hot")
        for s in (-1, 1):
            glowdot(c, cx + s * 16, 8, 2.0 * a + 0.5, "amber")
        src(c, lin(0, 40, 0, 48, (0, "hot", a), (1, "orange", 0)))
        ellipse(c, cx, 45, 2.5, 3)
        c.fill()
    return layer(48, 48, draw, glow=1.5, strength=0.7)


# --- sky fragments: faceted crystal shards -----------------------------------

def shard(size, seed, n):
    """An elongated, faceted crystal: facets fan out from a ridge along its long axis."""
    rnd = random.Random(seed)
    cx = cy = size / 2
    R = size * 0.47
    rot = rnd.uniform(0, math.pi)
    cr, sr_ = math.cos(rot), math.sin(rot)

    def P(u, v):
        return (cx + u * cr - v * sr_, cy + u * sr_ + v * cr)

    outline = []
    for i in range(n):
        a = i * TAU / n + rnd.uniform(-0.25, 0.25) * TAU / n
        k = rnd.uniform(0.78, 1.0) if i % 2 == 0 else rnd.uniform(0.6, 0.82)
        outline.append((math.sin(a) * R * 0.78 * k, -math.cos(a) * R * k))
    ridge = [(rnd.uniform(-0.08, 0.08) * R, -0.42 * R), (rnd.uniform(-0.08, 0.08) * R, 0.38 * R)]
    light = (-0.55, -0.83)

    def draw(c):
        lw = max(0.8, size / 70)
        for i in range(n):
            p, q = outline[i], outline[(i + 1) % n]
            mid = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
            rp = ridge[0] if mid[1] < 0 else ridge[1]
            d = math.hypot(*mid) or 1
            wx, wy = mid[0] * cr - mid[1] * sr_, mid[0] * sr_ + mid[1] * cr
            lum = 0.5 + 0.5 * (wx * light[0] + wy * light[1]) / d
            lum = min(1.0, lum * 0.9 + rnd.uniform(0, 0.12))
            tri = [P(*rp), P(*p), P(*q)]
            if (p[1] < 0) != (q[1] < 0):  # a facet across the waist touches both ends of the ridge
                tri = [P(*ridge[0]), P(*p), P(*q), P(*ridge[1])] if p[1] < 0 else [P(*ridge[1]), P(*p), P(*q), P(*ridge[0])]
            poly(c, tri)
            src(c, lin(*P(*rp), *P(*mid), (0, mix("violet3", "violet0", lum)), (1, mix("violet5", "violet2", lum))))
            c.fill_preserve()
            src(c, "violet1", 0.35 + 0.4 * lum)
            c.set_line_width(lw * 0.6)
            c.stroke()
        # the ridge catches the light
        src(c, "#ffffff", 0.85)
        c.set_line_width(lw * 1.1)
        c.move_to(*P(*ridge[0]))
        c.line_to(*P(*ridge[1]))
        c.stroke()
        poly(c, [P(*p) for p in outline])
        src(c, "violet1", 0.9)
        c.set_line_width(lw)
        c.stroke()
        sparkle(c, *P(ridge[0][0], ridge[0][1] * 0.9), R * 0.18)
    return layer(size, size, draw, glow=max(1.5, size / 32), strength=0.7, tint="violet2", boost=1.2)


# --- bosses --------------------------------------------------------------------

def boss_fortress():
    W, H = 220, 180
    cx, cy = 110, 90

    def draw(c):
        # the hull: swept wings trailing back (up), the prow toward the player
        outer = [(0, 10), (20, 6), (36, 18), (56, 4), (104, 20), (108, 58), (94, 70), (80, 64), (78, 100),
                 (62, 132), (36, 158), (14, 166), (0, 176)]
        hull(c, mirrored(cx, outer), "magenta2", "magenta3", x0=2, x1=218, shade="#2a0420", width=1.4)
        # wing ribs and glowing vents
        c.set_line_width(1.2)
        for s_ in (-1, 1):
            src(c, "magenta3", 0.9)
            for k in range(4):
                x0 = cx + s_ * (56 + 11 * k)
                c.move_to(x0, 12 + 4 * k)
                c.line_to(x0 + s_ * 4, 58 + 2 * k)
                c.stroke()
            for k in range(3):
                x0 = cx + s_ * (62 + 11 * k)
                src(c, lin(0, 22, 0, 50, (0, "amber", 0.0), (0.5, "amber", 0.9), (1, "amber", 0.0)))
                c.rectangle(x0 + (0 if s_ > 0 else -3), 24 + 4 * k, 3, 24)
                c.fill()
        # armoured body around the core
        body = [(0, 22), (40, 30), (66, 56), (66, 112), (40, 144), (0, 156)]
        hull(c, mirrored(cx, body), "red2", "red3", x0=cx - 66, x1=cx + 66, shade="#30040c", width=1.3)
        c.set_line_width(1.0)
        src(c, "#ff6a7a", 0.35)
        poly(c, mirrored(cx, [(0, 30), (36, 37), (58, 59), (58, 108), (36, 137), (0, 148)]))
        c.stroke()
        # the pods at the wing tips, guns down
        for s_ in (-1, 1):
            x = cx + s_ * 94
            c.new_path()
            c.rectangle(x - 8, 26, 16, 40)
            src(c, lin(x - 8, 0, x + 8, 0, (0, "silver4"), (0.45, "silver1"), (1, "steel")))
            c.fill_preserve()
            src(c, EDGE)
            c.set_line_width(1)
            c.stroke()
            poly(c, [(x - 4, 66), (x + 4, 66), (x + 3, 86), (x - 3, 86)])
            src(c, lin(x - 4, 0, x + 4, 0, (0, "silver3"), (0.5, "silver1"), (1, "steel")))
            c.fill()
            glowdot(c, x, 88, 5, "amber", core="hot")
            glowdot(c, x, 34, 2.2, "cyan")
        # shield plates around the core
        for i in range(6):
            a0 = i * TAU / 6 + 0.12 - math.pi / 2
            a1 = (i + 1) * TAU / 6 - 0.12 - math.pi / 2
            c.new_path()
            c.arc(cx, cy, 50, a0, a1)
            c.arc_negative(cx, cy, 33, a1, a0)
            c.close_path()
            src(c, rad(cx, cy, 50, (0.6, "silver1"), (0.8, "silver3"), (1, "silver4")))
            c.fill_preserve()
            src(c, "steel")
            c.set_line_width(1.2)
            c.stroke()
            am = (a0 + a1) / 2
            c.set_line_width(2)
            src(c, "cyan", 0.85)
            c.arc(cx, cy, 41.5, am - 0.25, am + 0.25)
            c.stroke()
        # the prow gun below the plates
        poly(c, [(cx - 8, 142), (cx + 8, 142), (cx + 5, 166), (cx - 5, 166)])
        src(c, lin(cx - 8, 0, cx + 8, 0, (0, "silver4"), (0.5, "silver1"), (1, "steel")))
        c.fill_preserve()
        src(c, EDGE)
        c.set_line_width(1)
        c.stroke()
        glowdot(c, cx, 168, 6, "orange", core="hot")
        # the core
        circle(c, cx, cy, 28)
        src(c, "#200410")
        c.fill()
        src(c, rad(cx, cy, 25, (0, "#ffffff"), (0.3, "hot"), (0.55, "amber"), (0.85, "orange"), (1, "red2")))
        circle(c, cx, cy, 24)
        c.fill()
        c.set_line_width(1.5)
        src(c, "#ffffff", 0.6)
        circle(c, cx, cy, 16)
        c.stroke()
    return layer(W, H, draw, glow=2.5, strength=0.6)


def boss_phoenix(attack):
    W, H = 240, 200
    cx, cy = 120, 100

    def draw(c):
        # the wing membrane, dark, under the feathers
        wing = [(0, 30), (30, 22), (70, 6), (116, 4), (112, 30), (100, 60), (104, 84), (80, 104), (60, 132),
                (34, 150), (18, 176), (0, 186)]
        hull(c, mirrored(cx, wing), "red3", "#24020a", x0=2, x1=238, shade="#24020a", width=1.4)
        # feathers fanning out from the shoulders, back to front
        for s_ in (-1, 1):
            for k in range(6):
                a = math.radians(-12 + k * 14)
                L = 104 - k * 9
                base = (cx + s_ * 16, 40 + k * 9)
                tip = (base[0] + s_ * L * math.cos(a), base[1] + L * math.sin(a) - 8)
                nx, ny = -math.sin(a) * 7, math.cos(a) * 7
                pts = [(base[0], base[1] - 4), (tip[0] - s_ * 10 * math.cos(a) + s_ * 0 * nx, tip[1] - ny * 0.9),
                       tip, (tip[0] - s_ * 16 * math.cos(a), tip[1] + ny * 0.9), (base[0], base[1] + 8)]
                poly(c, pts)
                src(c, lin(base[0], base[1], tip[0], tip[1], (0, "red3"), (0.45, "red2"), (0.8, "red"),
                           (1, "amber" if attack else "orange")))
                c.fill_preserve()
                src(c, EDGE)
                c.set_line_width(1.0)
                c.stroke()
                # a glowing vein along each feather
                src(c, lin(base[0], base[1], tip[0], tip[1], (0, "amber", 0.0), (1, "hot" if attack else "amber",
                                                                                   0.9 if attack else 0.55)))
                c.set_line_width(1.3)
                c.move_to(base[0] + s_ * 8, base[1] + 2)
                c.line_to(tip[0] - s_ * 6 * math.cos(a), tip[1])
                c.stroke()
        # tail plumes below the body
        for s_ in (-1, 0, 1):
            poly(c, [(cx + s_ * 6 - 6, 150), (cx + s_ * 22, 190 - abs(s_) * 8), (cx + s_ * 6 + 6, 150)])
            src(c, lin(0, 150, 0, 192, (0, "red2"), (1, "orange")))
            c.fill_preserve()
            src(c, EDGE)
            c.set_line_width(1)
            c.stroke()
        # the body
        body = [(0, 10), (14, 20), (22, 50), (24, 100), (18, 140), (10, 168), (0, 176)]
        hull(c, mirrored(cx, body), "#ff8a6a", "red3", x0=cx - 24, x1=cx + 24, shade="#3a0410", width=1.3)
        c.set_line_width(1.2)
        src(c, "red3", 0.9)
        for y in (60, 80, 122, 142):
            c.move_to(cx - 20, y)
            c.curve_to(cx - 8, y + 5, cx + 8, y + 5, cx + 20, y)
            c.stroke()
        # eyes
        for s_ in (-1, 1):
            glowdot(c, cx + s_ * 9, 34, 4.4 if attack else 3.2, "amber", core="hot")
        # chest core
        src(c, rad(cx, cy, 16, (0, "#ffffff"), (0.35, "hot"), (0.7, "amber" if attack else "orange"), (1, "red2")))
        circle(c, cx, cy, 13)
        c.fill()
        # the maw 70 pixels below the centre
        my = cy + 70
        if attack:
            for s_ in (-1, 1):
                poly(c, [(cx + s_ * 4, my - 14), (cx + s_ * 20, my - 4), (cx + s_ * 16, my + 12), (cx + s_ * 5, my + 4)])
                src(c, "red2")
                c.fill_preserve()
                src(c, EDGE)
                c.set_line_width(1)
                c.stroke()
            glowdot(c, cx, my, 18, "amber", core="#ffffff")
            glowdot(c, cx, my, 8, "#ffffff", core="#ffffff")
        else:
            poly(c, [(cx - 12, my - 12), (cx + 12, my - 12), (cx + 6, my + 8), (cx - 6, my + 8)])
            src(c, "red3")
            c.fill_preserve()
            src(c, EDGE)
            c.stroke()
            glowdot(c, cx, my - 2, 6, "orange", core="hot")
    return layer(W, H, draw, glow=2.5, strength=0.65 if attack else 0.5, boost=1.3 if attack else 1.0)


def boss_eye(attack):
    W, H = 240, 200
    cx, cy = 120, 96

    def draw(c):
        # spikes around a great ring, facing down
        for i in range(12):
            a = i * TAU / 12 + TAU / 24
            long = 88 if i % 2 == 0 else 76
            c.save()
            c.translate(cx, cy)
            c.rotate(a)
            poly(c, [(54, -10), (long, -3), (long + 4, 0), (long, 3), (54, 10)])
            c.restore()
            src(c, rad(cx, cy, 100, (0.5, "magenta2"), (1, "magenta3")))
            c.fill_preserve()
            src(c, EDGE)
            c.set_line_width(1.2)
            c.stroke()
        # the ring
        circle(c, cx, cy, 68)
        src(c, rad(cx, cy, 68, (0.6, "magenta3"), (0.85, "magenta2"), (0.95, "magenta"), (1, "magenta2")))
        c.fill_preserve()
        src(c, EDGE)
        c.set_line_width(1.5)
        c.stroke()
        c.set_line_width(2)
        for i in range(8):
            a = i * TAU / 8
            src(c, "amber" if attack else "orange", 0.9)
            c.arc(cx, cy, 60, a + 0.15, a + TAU / 8 - 0.15)
            c.stroke()
        # the eye
        circle(c, cx, cy, 46)
        src(c, "#18020e")
        c.fill()
        open_ = 1.0 if attack else 0.35
        c.save()
        c.translate(cx, cy)
        c.scale(1, open_)
        circle(c, 0, 0, 40)
        c.restore()
        src(c, rad(cx, cy, 40, (0, "#ffffff"), (0.25, "hot"), (0.5, "amber"), (0.8, "red"), (1, "red3")))
        c.fill()
        # lids
        c.set_line_width(3)
        src(c, "magenta")
        c.save()
        c.translate(cx, cy)
        c.scale(1, open_)
        c.arc(0, 0, 41, math.pi * 1.05, math.pi * 1.95)
        c.restore()
        c.stroke()
        c.save()
        c.translate(cx, cy)
        c.scale(1, open_)
        c.arc(0, 0, 41, math.pi * 0.05, math.pi * 0.95)
        c.restore()
        c.stroke()
        glowdot(c, cx, cy, 10 if attack else 5, "#ffffff", core="#ffffff")
        # the emitter 70 pixels below the centre
        my = cy + 70
        poly(c, [(cx - 10, my - 16), (cx + 10, my - 16), (cx + 5, my + 6), (cx - 5, my + 6)])
        src(c, lin(cx - 10, 0, cx + 10, 0, (0, "silver4"), (0.5, "silver2"), (1, "steel")))
        c.fill_preserve()
        src(c, EDGE)
        c.set_line_width(1)
        c.stroke()
        glowdot(c, cx, my + 4, 14 if attack else 6, "magenta" if attack else "orange", core="#ffffff")
    return layer(W, H, draw, glow=2.5, strength=0.65 if attack else 0.5, boost=1.3 if attack else 1.0)


# --- enemy bullets: the most visible things on screen ---------------------------

def bullet(size, rim, dark, spikes=0):
    def draw(c):
        r = size / 2
        if spikes:
            rnd = random.Random(size)
            c.set_line_width(size / 12)
            for i in range(spikes):
                a = i * TAU / spikes
                ln = r * (0.95 if i % 2 == 0 else 0.78)
                src(c, lin(r, r, r + ln * math.cos(a), r + ln * math.sin(a), (0, "#ffffff"), (0.45, "amber"),
                           (0.75, rim), (1, rim, 0)))
                c.move_to(r, r)
                c.line_to(r + ln * math.cos(a), r + ln * math.sin(a))
                c.stroke()
        body = r * (0.62 if spikes else 0.8)
        src(c, rad(r, r, body, (0, "#ffffff"), (0.38, "#ffffff"), (0.52, mix("#ffffff", rim, 0.5)),
                   (0.7, rim), (0.88, dark), (1, dark, 0)))
        circle(c, r, r, body)
        c.fill()
    return layer(size, size, draw, glow=max(0.8, size / 14), strength=0.9, tint=rim)


# --- items ---------------------------------------------------------------------

def time_item(label, gain):
    col, col2, col3 = ("green", "green2", "green3") if gain else ("loss", "loss2", "loss3")

    def draw(c):
        cx, cy = 14, 15
        # the crown of a stopwatch
        c.rectangle(cx - 2.2, 2.2, 4.4, 3)
        src(c, col)
        c.fill()
        circle(c, cx, cy, 11)
        src(c, rad(cx, cy - 3, 12, (0, mix(col3, col2, 0.5)), (0.8, col3), (1, col3)))
        c.fill_preserve()
        src(c, col)
        c.set_line_width(1.8)
        c.stroke()
        c.set_line_width(0.9)
        for i in range(12):
            a = i * TAU / 12
            src(c, mix(col, "#ffffff", 0.4), 0.8)
            c.move_to(cx + 8.4 * math.cos(a), cy + 8.4 * math.sin(a))
            c.line_to(cx + 9.8 * math.cos(a), cy + 9.8 * math.sin(a))
            c.stroke()
        size = 9.5 if len(label) <= 2 else 8.2
        spacing = 0.08
        w = text_width(label, size, spacing)
        c.new_path()
        text_path(c, label, cx - w / 2, cy - size / 2, size, spacing)
        src(c, "#000000", 0.8)
        c.set_line_width(3.6)
        c.stroke_preserve()
        src(c, "#ffffff")
        c.set_line_width(1.6)
        c.stroke()
    return layer(28, 28, draw, glow=1.2, strength=0.7, tint=col)


def exp_item(k):
    """k = 0..10 for 50 .. 5000: the crystal grows and brightens."""
    t = k / 10
    size = 11 + 11 * t
    rnd = random.Random(900 + k)

    def draw(c):
        cx, cy = 14, 14
        h = size / 2
        w = h * 0.62
        top, bot, lft, rgt = (cx, cy - h), (cx, cy + h), (cx - w, cy + h * 0.05), (cx + w, cy + h * 0.05)
        mid = (cx + w * 0.15, cy - h * 0.1)
        facets = [(top, lft, mid, mix("blue1", "blue0", t)), (top, mid, rgt, mix("blue2", "blue1", t)),
                  (lft, bot, mid, mix("blue3", "blue2", t)), (mid, bot, rgt, mix("blue4", "blue3", t))]
        for a, b, m, col in facets:
            poly(c, [a, b, m])
            src(c, col)
            c.fill()
        poly(c, [top, rgt, bot, lft])
        src(c, mix("blue1", "#ffffff", t))
        c.set_line_width(0.8 + 0.4 * t)
        c.stroke()
        # glints on the bigger crystals
        for i in range(int(t * 4)):
            gx, gy = cx + rnd.uniform(-w, w) * 0.8, cy + rnd.uniform(-h, h) * 0.6
            sparkle(c, gx, gy, 2 + 3 * t * rnd.uniform(0.6, 1))
        if k >= 5:
            sparkle(c, top[0], top[1] + 2.5, 2 + 2.5 * t)
    return layer(28, 28, draw, glow=1.0 + 1.2 * t, strength=0.5 + 0.5 * t, tint="blue2", boost=1 + t)


def sparkle(c, x, y, r):
    src(c, "#ffffff", 0.95)
    for a in (0, math.pi / 2):
        c.save()
        c.translate(x, y)
        c.rotate(a)
        poly(c, [(-r, 0), (0, -r * 0.16), (r, 0), (0, r * 0.16)])
        c.restore()
        c.fill()


# --- weapon icons ----------------------------------------------------------------

def equip_icon(kind):
    def draw(c):
        # a dark badge with a cyan rim
        c.new_path()
        r, x0, y0, x1, y1 = 6, 2, 2, 30, 30
        c.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
        c.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
        c.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
        c.arc(x0 + r, y0 + r, r, math.pi, 1.5 * math.pi)
        c.close_path()
        src(c, lin(0, 0, 0, 32, (0, "navy3"), (1, "navy")))
        c.fill_preserve()
        src(c, "cyan2")
        c.set_line_width(1.4)
        c.stroke()
        c.set_line_width(2.2)
        if kind == 0:      # front shot: three bolts up
            for x, y in ((10, 12), (16, 6), (22, 12)):
                src(c, lin(0, y, 0, y + 14, (0, "#ffffff"), (1, "cyan", 0.1)))
                c.move_to(x, y)
                c.line_to(x, y + 13)
                c.stroke()
        elif kind == 1:    # side shot: crescents both ways from a small ship
            small_ship(c, 16, 18, 0.5)
            for s in (-1, 1):
                src(c, "cyan")
                c.arc(16 + s * 3, 17, 9, -0.6 if s > 0 else math.pi - 0.6, 0.6 if s > 0 else math.pi + 0.6)
                c.stroke()
        elif kind == 2:    # back 3-way: three darts down
            small_ship(c, 16, 11, 0.45)
            for a in (-0.45, 0, 0.45):
                x, y = 16 + math.sin(a) * 14, 14 + math.cos(a) * 14
                src(c, "cyan")
                c.move_to(16 + math.sin(a) * 5, 14 + math.cos(a) * 5)
                c.line_to(x, y)
                c.stroke()
                c.save()
                c.translate(x, y)
                c.rotate(-a)
                poly(c, [(0, 2.5), (3, -2), (-3, -2)])
                c.restore()
                src(c, "#ffffff")
                c.fill()
        elif kind == 3:    # missile
            c.save()
            c.translate(16, 16)
            c.rotate(0.5)
            src(c, lin(0, 6, 0, 14, (0, "amber"), (1, "orange", 0)))
            ellipse(c, 0, 10, 2.5, 5)
            c.fill()
            poly(c, [(0, -13), (3, -8), (3, 6), (-3, 6), (-3, -8)])
            src(c, lin(-3, 0, 3, 0, (0, "silver2"), (0.4, "#ffffff"), (1, "silver3")))
            c.fill()
            poly(c, [(3, 1), (7, 7), (-7, 7), (-3, 1)])
            src(c, "silver3")
            c.fill()
            poly(c, [(0, -13), (2.2, -9), (-2.2, -9)])
            src(c, "cyan")
            c.fill()
            c.restore()
        elif kind == 4:    # rotation bomb: an orb on its orbit
            c.set_line_width(1.2)
            src(c, "cyan", 0.7)
            circle(c, 16, 16, 10)
            c.stroke()
            for i in range(5):
                a = i * TAU / 5 - math.pi / 2
                glowdot(c, 16 + 10 * math.cos(a), 16 + 10 * math.sin(a), 3.6 if i == 0 else 2.4, "cyan")
            small_ship(c, 16, 17, 0.3)
        elif kind == 5:    # speed up: chevrons
            for i, y in enumerate((8, 15, 22)):
                src(c, mix("#ffffff", "cyan", i / 2))
                c.set_line_width(2.6)
                c.move_to(8, y + 6)
                c.line_to(16, y)
                c.line_to(24, y + 6)
                c.stroke()
        elif kind == 6:    # laser beam
            src(c, lin(11, 0, 21, 0, (0, "cyan2", 0), (0.3, "cyan"), (0.5, "#ffffff"), (0.7, "cyan"),
                       (1, "cyan2", 0)))
            c.rectangle(11, 3, 10, 18)
            c.fill()
            small_ship(c, 16, 24, 0.4)
    return layer(32, 32, draw, glow=1.0, strength=0.6)


def small_ship(c, x, y, s):
    pts = [(0, -14), (3, -4), (14, 6), (4, 8), (0, 10), (-4, 8), (-14, 6), (-3, -4)]
    poly(c, [(x + px * s, y + py * s) for px, py in pts])
    src(c, lin(x - 14 * s, 0, x + 14 * s, 0, (0, "silver2"), (0.5, "#ffffff"), (1, "silver3")))
    c.fill()


# --- explosion -------------------------------------------------------------------

_EXPLOSION_NOISE = None


def explosion_frame(i):
    """A billowing fireball: hot white and amber at first, then orange, red and smoke."""
    global _EXPLOSION_NOISE
    if _EXPLOSION_NOISE is None:
        _EXPLOSION_NOISE = fbm(128, 128, 700, base=6, octaves=5)
    t = i / 4
    y, x = np.mgrid[0:64, 0:64].astype(np.float64)
    R = 10 + 15 * t ** 0.6
    zoom = 1.3 - 0.5 * t
    ny = np.clip(((y - 32) * zoom + 64).astype(int), 0, 127)
    nx = np.clip(((x - 32) * zoom + 64).astype(int), 0, 127)
    n = _EXPLOSION_NOISE[ny, nx]
    d = np.hypot(x - 31.5, y - 31.5) / R
    edge = 1 - d + (n - 0.5) * (1.2 + 0.6 * t)
    heat = np.clip(edge * (1.6 - 1.3 * t) + (n - 0.5) * 0.6 * (1 - 0.5 * t), 0, 1)
    heat = np.where(edge > 0, heat, 0)
    alpha_fade = 1.0 if i < 4 else 0.75
    fire = ramp(heat, [(0.0, "#1a0610", 0.0), (0.08, "#2c0c16", 0.55 * alpha_fade), (0.25, "red3", 0.85 * alpha_fade),
                       (0.42, "red2", 0.95), (0.58, "orange", 1.0), (0.74, "amber", 1.0), (0.88, "hot", 1.0),
                       (1.0, "#ffffff", 1.0)])
    soft = np.clip(np.minimum(1, edge * 4), 0, 1)[..., None]
    fire = fire * soft
    rnd = random.Random(700 + i)

    def sparks(c):
        c.set_line_width(1.2)
        for k in range(12):
            a = rnd.uniform(0, TAU)
            d0 = R * rnd.uniform(0.7, 1.0) + 2
            d1 = d0 + rnd.uniform(3, 7) * (1 - 0.5 * t)
            if d1 > 31 or i == 4:
                continue
            src(c, lin(32 + d0 * math.cos(a), 32 + d0 * math.sin(a), 32 + d1 * math.cos(a), 32 + d1 * math.sin(a),
                       (0, "hot", 0.0), (1, "hot", 1.0 - 0.6 * t)))
            c.move_to(32 + d0 * math.cos(a), 32 + d0 * math.sin(a))
            c.line_to(32 + d1 * math.cos(a), 32 + d1 * math.sin(a))
            c.stroke()
        if i <= 1:
            c.set_line_width(1.5)
            src(c, "hot", 0.5 - 0.3 * i)
            circle(c, 32, 32, R * 1.15)
            c.stroke()
    top = layer(64, 64, sparks)
    a = over(top, fire.astype(np.float32))
    g = blur(a, 1.8) * 0.6
    return np.clip(over(a, g), 0, 1)


# --- backdrop: a great planet seen above its horizon ----------------------------------

def sample(tex, v, u):
    """Bilinear lookup in a texture that wraps around in u; u, v in 0..1."""
    h, w = tex.shape
    x = (u % 1.0) * w
    y = np.clip(v, 0, 1) * (h - 1)
    x0, y0 = np.floor(x).astype(int), np.floor(y).astype(int)
    fx, fy = x - x0, y - y0
    x1, y1 = (x0 + 1) % w, np.minimum(y0 + 1, h - 1)
    x0 %= w
    top = tex[y0, x0] * (1 - fx) + tex[y0, x1] * fx
    bot = tex[y1, x0] * (1 - fx) + tex[y1, x1] * fx
    return top * (1 - fy) + bot * fy


def make_backdrop():
    """A gas giant rising above its horizon: tilted cloud bands with turbulence,
    a great storm, lit from the upper left, with a cyan atmosphere at the limb."""
    N = 1024
    y, x = np.mgrid[0:N, 0:N].astype(np.float64)
    cx, cy, R = 512.0, 530.0, 450.0
    dx, dy = (x - cx + 0.5) / R, (y - cy + 0.5) / R
    d2 = dx * dx + dy * dy
    dz = np.sqrt(np.clip(1.0 - d2, 0, 1))
    L = np.array([-0.5, -0.66, 0.56])
    L /= np.linalg.norm(L)
    lam = np.clip(dx * L[0] + dy * L[1] + dz * L[2], 0, 1)
    # planet coordinates, the axis tilted a little
    tilt = math.radians(14)
    px = dx * math.cos(tilt) + dy * math.sin(tilt)
    py = -dx * math.sin(tilt) + dy * math.cos(tilt)
    lat = np.arcsin(np.clip(py, -1, 1))
    lon = np.arctan2(px, np.maximum(dz, 1e-6))
    u = lon / TAU + 0.5
    v = lat / math.pi + 0.5
    turb = sample(fbm(256, 512, 2026, base=6, octaves=5), v, u * 2)
    fine = sample(fbm(256, 512, 2027, base=16, octaves=4), v, u * 2)
    rng = np.random.default_rng(2026)
    bands = np.zeros_like(x)
    for k in range(4):
        f = (7, 12, 19, 31)[k]
        bands += np.sin(lat * f + (turb - 0.5) * (1.4 + 0.6 * k) + rng.uniform(0, TAU)) * (1.0, 0.6, 0.35, 0.2)[k]
    bands = 0.5 + 0.5 * np.tanh(bands * 1.1 + (fine - 0.5) * 0.8)
    # a great storm, an oval in the southern bands
    sx, sy = (lon + 0.25) / 0.24, (lat + 0.62) / 0.09
    sr2 = sx * sx + sy * sy
    swirl = np.exp(-sr2) * (0.6 + 0.4 * np.sin(np.sqrt(sr2) * 9 + np.arctan2(sy, sx) * 2 + turb * 4))
    c_deep = np.array([0.04, 0.10, 0.36])
    c_blue = np.array([0.16, 0.38, 0.86])
    c_teal = np.array([0.30, 0.74, 0.92])
    c_pale = np.array([0.80, 0.82, 1.00])
    b = bands[..., None]
    col = np.where(b < 0.5, c_deep + (c_blue - c_deep) * (b / 0.5), c_blue + (c_teal - c_blue) * ((b - 0.5) / 0.5))
    wisps = np.clip((fine - 0.62) * 4, 0, 1) * bands
    col = col + (c_pale - col) * (wisps[..., None] * 0.55)
    col = col + (c_pale - col) * (swirl[..., None] * 0.75)
    shade = 0.05 + 0.95 * lam ** 0.85
    col = col * shade[..., None]
    # atmosphere: a cyan limb, brightest on the lit side
    limb = np.clip(1.0 - dz, 0, 1) ** 3
    atm = np.array([0.42, 0.9, 1.0])
    col = col + atm[None, None, :] * (limb * (0.2 + 0.9 * lam))[..., None]
    dist = np.sqrt(d2) * R
    cover = np.clip(R - dist + 0.5, 0, 1)
    facing = np.clip(-(dx * 0.5 + dy * 0.66) / np.maximum(np.sqrt(d2), 1e-6) + 0.25, 0, 1)
    halo = np.clip(1 - (dist - R) / 40.0, 0, 1) ** 2.2 * (dist > R - 1) * (0.3 + 0.7 * facing)
    col = np.clip(col, 0, 1)
    alpha = np.maximum(cover, halo * 0.85)
    rgb = col * cover[..., None] + atm[None, None, :] * (halo * 0.85 * (1 - cover))[..., None]
    a = np.zeros((N, N, 4), np.float32)
    a[..., 0] = rgb[..., 2]
    a[..., 1] = rgb[..., 1]
    a[..., 2] = rgb[..., 0]
    a[..., 3] = alpha
    a[..., :3] = np.minimum(a[..., :3], a[..., 3:4])
    out("bg00.png", a)


# --- the title logo ----------------------------------------------------------------------

def make_title():
    W, H = 640, 320

    def draw(c):
        cx = W / 2
        # the emblem: a sky fragment with a star inside
        ey = 74
        pts = [(cx, ey - 52), (cx + 26, ey - 8), (cx + 14, ey + 40), (cx - 16, ey + 36), (cx - 28, ey - 12)]
        apex = (cx - 2, ey - 2)
        for i in range(len(pts)):
            p, q = pts[i], pts[(i + 1) % len(pts)]
            t = i / (len(pts) - 1)
            poly(c, [apex, p, q])
            src(c, lin(apex[0], apex[1], (p[0] + q[0]) / 2, (p[1] + q[1]) / 2,
                       (0, mix("ice", "violet0", t)), (1, mix("cyan2", "violet3", t))))
            c.fill_preserve()
            src(c, "violet0", 0.6)
            c.set_line_width(1)
            c.stroke()
        poly(c, pts)
        src(c, "#ffffff", 0.9)
        c.set_line_width(1.6)
        c.stroke()
        sparkle(c, cx - 2, ey - 2, 16)
        # ソラノカケラ
        size, spacing, slant = 74, 0.14, 0.12
        text = "ソラノカケラ"
        w = text_width(text, size, spacing)
        x0, y0 = cx - w / 2 - size * slant / 2, 140
        c.new_path()
        text_path(c, text, x0, y0, size, spacing, slant)
        path = c.copy_path()
        src(c, "navy")
        c.set_line_width(17)
        c.stroke()
        c.append_path(path)
        src(c, lin(0, y0, 0, y0 + size, (0, "#ffffff"), (0.45, "ice"), (0.8, "cyan"), (1, "violet2")))
        c.set_line_width(9)
        c.stroke()
        c.append_path(path)
        src(c, "#ffffff", 0.7)
        c.set_line_width(2.2)
        c.stroke()
        # the subtitle between two thin lines
        sub, ss, sp = "SORA NO KAKERA", 24, 0.3
        sw = text_width(sub, ss, sp)
        sy = 250
        c.new_path()
        text_path(c, sub, cx - sw / 2, sy, ss, sp)
        spath = c.copy_path()
        src(c, "navy")
        c.set_line_width(8)
        c.stroke()
        c.append_path(spath)
        src(c, "ice")
        c.set_line_width(3)
        c.stroke()
        for s in (-1, 1):
            x1 = cx + s * (sw / 2 + 14)
            x2 = cx + s * (sw / 2 + 90)
            src(c, lin(x1, 0, x2, 0, (0, "cyan"), (1, "cyan", 0)))
            c.set_line_width(2)
            c.move_to(x1, sy + ss / 2)
            c.line_to(x2, sy + ss / 2)
            c.stroke()
    out("title.png", layer(W, H, draw, glow=5.0, strength=0.7, tint="cyan2", boost=1.2))


# Frame layouts of the strips and sheets (columns, rows); everything else is one frame.
LAYOUTS = {"fighter00.png": (3, 2), "p_bullet01.png": (2, 1), "enemy00.png": (2, 1), "enemy01.png": (2, 1),
           "enemy04.png": (2, 1), "enemy08.png": (2, 1), "enemy09.png": (2, 1), "enemy10.png": (2, 1),
           "boss01.png": (2, 1), "boss02.png": (2, 1), "explosion00.png": (5, 1)}
# Pictures meant to touch their edges: the beam tile is stretched, the backdrop is a scene.
EDGE_TO_EDGE = {"p_bullet06.png", "bg00.png"}


def check_frames():
    """Fails when a sprite runs into the edge of its frame (a wing tip or glow cut off):
    no pixel on a frame's border may be more than half opaque."""
    bad = []
    for name in sorted(os.listdir(OUT)):
        if not name.endswith(".png") or name in EDGE_TO_EDGE:
            continue
        s = cairo.ImageSurface.create_from_png(os.path.join(OUT, name))
        w, h = s.get_width(), s.get_height()
        a = np.ndarray((h, s.get_stride() // 4, 4), np.uint8, s.get_data())[:, :w, 3]
        cols, rows = LAYOUTS.get(name, (1, 1))
        fw, fh = w // cols, h // rows
        for r in range(rows):
            for col in range(cols):
                f = a[r * fh:(r + 1) * fh, col * fw:(col + 1) * fw]
                edge = max(f[0].max(), f[-1].max(), f[:, 0].max(), f[:, -1].max())
                if edge > 128:
                    bad.append("%s frame %d,%d (border alpha %d)" % (name, col, r, edge))
    if bad:
        sys.exit("sprites cut off by their frames:\n  " + "\n  ".join(bad))


def main():
    os.makedirs(OUT, exist_ok=True)
    make_fighter()
    make_player_shots()
    out("enemy00.png", strip([enemy_spinner(0), enemy_spinner(1)]))
    out("enemy01.png", strip([enemy_dart(0), enemy_dart(1)]))
    out("enemy02.png", enemy_beetle())
    out("enemy03.png", enemy_hornet())
    out("enemy04.png", strip([enemy_ray(0), enemy_ray(1)]))
    out("enemy05.png", shard(40, 5, 7))
    out("enemy06.png", shard(76, 6, 9))
    out("enemy07.png", shard(112, 7, 11))
    out("enemy08.png", strip([enemy_crab(0), enemy_crab(1)]))
    out("enemy09.png", strip([enemy_manta(0), enemy_manta(1)]))
    out("enemy10.png", strip([enemy_trident(0), enemy_trident(1)]))
    out("boss00.png", boss_fortress())
    out("boss01.png", strip([boss_phoenix(False), boss_phoenix(True)]))
    out("boss02.png", strip([boss_eye(False), boss_eye(True)]))
    out("e_bullet00.png", bullet(12, "orange", "red2"))
    out("e_bullet01.png", bullet(16, "magenta", "magenta2"))
    out("e_bullet02.png", bullet(40, "red", "red3", spikes=12))
    labels = ["+1", "+3", "+5", "+7", "+10", "+15", "+20"]
    for i, lab in enumerate(labels):
        out("item%02d.png" % i, time_item(lab, True))
    out("item07.png", time_item("-10", False))
    out("item08.png", time_item("-20", False))
    for k in range(11):
        out("item%02d.png" % (9 + k), exp_item(k))
    for k in range(7):
        out("equip%02d.png" % k, equip_icon(k))
    out("explosion00.png", strip([explosion_frame(i) for i in range(5)]))
    make_backdrop()
    make_title()
    check_frames()


if __name__ == "__main__":
    main()
