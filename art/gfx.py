"""Drawing helpers shared by the picture generators: the palette, gradients,
a soft glow (Gaussian blur in numpy), sheet assembly and a small stroke font
for the logo, the subtitle and the numbers on the time items.

Everything is deterministic: no clocks, no system fonts, seeded randomness.
"""
import math

import cairo
import numpy as np

# One palette for the whole game.
P = {
    # night sky
    "void": "#03050f", "navy": "#0a1230", "navy2": "#16224f", "navy3": "#263a78",
    # the fighter
    "silver0": "#ffffff", "silver1": "#e4ebf6", "silver2": "#b4c0d6", "silver3": "#7a88a6",
    "silver4": "#46526e", "steel": "#2a3350",
    "cyan": "#4fe9ff", "cyan2": "#00b4ff", "ice": "#c8fbff",
    # enemies
    "red": "#ff3448", "red2": "#b8102c", "red3": "#5a0616",
    "orange": "#ff8a24", "orange2": "#c4480c", "orange3": "#5c1c04",
    "amber": "#ffc43a", "amber2": "#d88a10", "amber3": "#6a3a04",
    "magenta": "#ff3cb4", "magenta2": "#a8107a", "magenta3": "#4a0638",
    "hot": "#fff4d8", "ink": "#1e0410",
    # crystals
    "violet0": "#f0ecff", "violet1": "#c6bcff", "violet2": "#8a7cff", "violet3": "#5548d8",
    "violet4": "#2a2280", "violet5": "#140f44",
    "blue0": "#eaf8ff", "blue1": "#9fdcff", "blue2": "#4aa8ff", "blue3": "#1f5fd8", "blue4": "#0d2a78",
    # time items
    "green": "#52ff8c", "green2": "#10b850", "green3": "#05481e",
    "loss": "#ff4a5a", "loss2": "#c01830", "loss3": "#4c0612",
}


def rgba(c, a=1.0):
    """'#rrggbb' (or an (r, g, b[, a]) tuple of 0..1) to an (r, g, b, a) tuple."""
    if isinstance(c, str):
        c = P.get(c, c)
        h = c.lstrip("#")
        r, g, b = (int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))
        if len(h) == 8:
            a *= int(h[6:8], 16) / 255
        return (r, g, b, a)
    if len(c) == 4:
        return (c[0], c[1], c[2], c[3] * a)
    return (c[0], c[1], c[2], a)


def mix(c1, c2, t):
    a, b = rgba(c1), rgba(c2)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def lin(x0, y0, x1, y1, *stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, col, *al in stops:
        g.add_color_stop_rgba(off, *rgba(col, al[0] if al else 1.0))
    return g


def rad(cx, cy, r, *stops, fx=None, fy=None, r0=0.0):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r)
    for off, col, *al in stops:
        g.add_color_stop_rgba(off, *rgba(col, al[0] if al else 1.0))
    return g


def src(c, col, a=1.0):
    if isinstance(col, cairo.Pattern):
        c.set_source(col)
    else:
        c.set_source_rgba(*rgba(col, a))


def poly(c, pts, close=True):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    if close:
        c.close_path()


def mirrored(cx, half, sl=1.0, sr=1.0, dx=0.0):
    """A symmetric outline from its right half: half = [(dx, y), ...] from the top
    centre down to the bottom centre. sl and sr squeeze the two sides (banking)."""
    right = [(cx + dx + x * sr, y) for x, y in half]
    left = [(cx + dx - x * sl, y) for x, y in reversed(half)]
    return right + left


def fill_stroke(c, fill, stroke=None, width=1.0, preserve=False):
    src(c, fill)
    if stroke is None:
        c.fill_preserve() if preserve else c.fill()
        return
    c.fill_preserve()
    src(c, stroke)
    c.set_line_width(width)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke_preserve() if preserve else c.stroke()


def circle(c, x, y, r):
    c.new_sub_path()
    c.arc(x, y, r, 0, 2 * math.pi)


def ellipse(c, x, y, rx, ry, a0=0.0, a1=2 * math.pi):
    c.save()
    c.translate(x, y)
    c.scale(rx, ry)
    c.arc(0, 0, 1, a0, a1)
    c.restore()


# --- pixel layers -----------------------------------------------------------

def new_surface(w, h):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)


def to_np(s):
    """Premultiplied B, G, R, A floats 0..1."""
    s.flush()
    h, w = s.get_height(), s.get_width()
    buf = np.ndarray((h, s.get_stride() // 4, 4), np.uint8, s.get_data())
    return buf[:, :w].astype(np.float32) / 255.0


def from_np(a):
    h, w, _ = a.shape
    s = new_surface(w, h)
    buf = np.ndarray((h, s.get_stride() // 4, 4), np.uint8, s.get_data())
    a = np.clip(a, 0.0, 1.0)
    a[..., :3] = np.minimum(a[..., :3], a[..., 3:4])
    buf[:, :w] = np.round(a * 255.0).astype(np.uint8)
    s.mark_dirty()
    return s


def blur(a, sigma):
    r = max(1, int(math.ceil(sigma * 3)))
    x = np.arange(-r, r + 1, dtype=np.float32)
    k = np.exp(-x * x / (2 * sigma * sigma))
    k /= k.sum()
    for axis in (0, 1):
        pad = [(0, 0)] * a.ndim
        pad[axis] = (r, r)
        p = np.pad(a, pad)
        out = np.zeros_like(a)
        n = a.shape[axis]
        for i, kv in enumerate(k):
            sl = [slice(None)] * a.ndim
            sl[axis] = slice(i, i + n)
            out += kv * p[tuple(sl)]
        a = out
    return a


def over(top, bottom):
    return top + bottom * (1.0 - top[..., 3:4])


def layer(w, h, fn, glow=0.0, strength=0.8, tint=None, boost=1.0):
    """Draws fn(ctx) on a w x h layer and puts a soft glow of it underneath.
    tint recolours the glow; boost brightens the glow before it is clipped."""
    s = new_surface(w, h)
    c = cairo.Context(s)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    fn(c)
    a = to_np(s)
    if glow > 0:
        g = blur(a, glow) * strength
        if tint is not None:
            r, gg, b, _ = rgba(tint)
            g[..., 0] = g[..., 3] * b
            g[..., 1] = g[..., 3] * gg
            g[..., 2] = g[..., 3] * r
        g = np.clip(g * boost, 0, 1)
        a = over(a, g)
    return np.clip(a, 0, 1)


def strip(frames):
    return np.concatenate(frames, axis=1)


def grid(rows):
    return np.concatenate([strip(r) for r in rows], axis=0)


def save(a, path):
    from_np(a.copy()).write_to_png(path)


# --- stroke font ------------------------------------------------------------
# Glyphs on a box one unit high (y down); each is (advance, [strokes]); a stroke
# is a list of commands: ("M", x, y), ("L", x, y), ("C", x1, y1, x2, y2, x, y),
# ("E", cx, cy, rx, ry) a whole ellipse, ("A", cx, cy, rx, ry, a0, a1) an arc (degrees).
GLYPHS = {
    # digits and signs (time items)
    "0": (0.62, [[("E", 0.3, 0.5, 0.28, 0.48)]]),
    "1": (0.44, [[("M", 0.04, 0.2), ("L", 0.26, 0.0), ("L", 0.26, 1.0)]]),
    "2": (0.62, [[("A", 0.3, 0.28, 0.27, 0.27, 180, 380), ("C", 0.5, 0.55, 0.2, 0.75, 0.02, 1.0),
                  ("L", 0.6, 1.0)]]),
    "3": (0.62, [[("A", 0.29, 0.25, 0.25, 0.24, 200, 450), ("A", 0.29, 0.72, 0.29, 0.28, 270, 520)]]),
    "5": (0.62, [[("M", 0.56, 0.0), ("L", 0.1, 0.0), ("L", 0.05, 0.44),
                  ("A", 0.3, 0.68, 0.29, 0.32, 240, 510)]]),
    "7": (0.6, [[("M", 0.0, 0.0), ("L", 0.58, 0.0), ("L", 0.2, 1.0)]]),
    "+": (0.62, [[("M", 0.04, 0.5), ("L", 0.56, 0.5)], [("M", 0.3, 0.24), ("L", 0.3, 0.76)]]),
    "-": (0.5, [[("M", 0.04, 0.5), ("L", 0.44, 0.5)]]),
    " ": (0.42, []),
    # Latin capitals (subtitle)
    "S": (0.62, [[("M", 0.56, 0.14), ("C", 0.46, -0.02, 0.05, -0.04, 0.05, 0.25),
                  ("C", 0.05, 0.5, 0.57, 0.46, 0.57, 0.74), ("C", 0.57, 1.04, 0.1, 1.04, 0.02, 0.84)]]),
    "O": (0.8, [[("E", 0.39, 0.5, 0.38, 0.5)]]),
    "R": (0.64, [[("M", 0.02, 1.0), ("L", 0.02, 0.0), ("L", 0.34, 0.0), ("C", 0.66, 0.0, 0.66, 0.5, 0.34, 0.5),
                  ("L", 0.02, 0.5)], [("M", 0.32, 0.5), ("L", 0.62, 1.0)]]),
    "A": (0.72, [[("M", 0.0, 1.0), ("L", 0.35, 0.0), ("L", 0.7, 1.0)], [("M", 0.13, 0.66), ("L", 0.57, 0.66)]]),
    "N": (0.7, [[("M", 0.02, 1.0), ("L", 0.02, 0.0), ("L", 0.66, 1.0), ("L", 0.66, 0.0)]]),
    "K": (0.64, [[("M", 0.02, 0.0), ("L", 0.02, 1.0)], [("M", 0.6, 0.0), ("L", 0.02, 0.58)],
                 [("M", 0.22, 0.4), ("L", 0.62, 1.0)]]),
    "E": (0.58, [[("M", 0.56, 0.0), ("L", 0.02, 0.0), ("L", 0.02, 1.0), ("L", 0.56, 1.0)],
                 [("M", 0.02, 0.5), ("L", 0.46, 0.5)]]),
    # katakana of the logo
    "ソ": (1.0, [[("M", 0.14, 0.18), ("C", 0.2, 0.3, 0.26, 0.4, 0.3, 0.52)],
                [("M", 0.86, 0.1), ("C", 0.84, 0.55, 0.58, 0.86, 0.16, 1.0)]]),
    "ラ": (1.0, [[("M", 0.24, 0.04), ("L", 0.78, 0.04)],
                [("M", 0.12, 0.34), ("L", 0.84, 0.34), ("C", 0.84, 0.7, 0.62, 0.92, 0.22, 1.0)]]),
    "ノ": (0.9, [[("M", 0.76, 0.06), ("C", 0.7, 0.55, 0.46, 0.86, 0.1, 1.0)]]),
    "カ": (1.0, [[("M", 0.06, 0.3), ("L", 0.86, 0.3), ("C", 0.86, 0.62, 0.84, 0.86, 0.78, 0.96),
                 ("C", 0.74, 1.02, 0.66, 1.0, 0.58, 0.94)],
                [("M", 0.46, 0.02), ("C", 0.44, 0.5, 0.32, 0.8, 0.06, 1.0)]]),
    "ケ": (1.0, [[("M", 0.32, 0.02), ("C", 0.27, 0.24, 0.17, 0.42, 0.02, 0.58)],
                [("M", 0.24, 0.32), ("L", 0.94, 0.32)],
                [("M", 0.62, 0.32), ("C", 0.62, 0.66, 0.46, 0.88, 0.16, 1.0)]]),
}


def glyph_path(c, ch, x, y, size, slant=0.0):
    """Adds the strokes of ch at (x, y) (top-left), size pixels high; returns the advance."""
    adv, strokes = GLYPHS[ch]

    def T(u, v):
        return (x + (u + (1.0 - v) * slant) * size, y + v * size)

    for st in strokes:
        c.new_sub_path()
        for cmd in st:
            if cmd[0] == "M":
                c.move_to(*T(cmd[1], cmd[2]))
            elif cmd[0] == "L":
                c.line_to(*T(cmd[1], cmd[2]))
            elif cmd[0] == "C":
                c.curve_to(*T(cmd[1], cmd[2]), *T(cmd[3], cmd[4]), *T(cmd[5], cmd[6]))
            elif cmd[0] in ("E", "A"):
                cx, cy, rx, ry = cmd[1:5]
                a0, a1 = (0, 360) if cmd[0] == "E" else cmd[5:7]
                n = 48
                for i in range(n + 1):
                    t = math.radians(a0 + (a1 - a0) * i / n)
                    p = T(cx + rx * math.cos(t), cy + ry * math.sin(t))
                    if i == 0 and (cmd[0] == "E" or not c.has_current_point()):
                        c.move_to(*p)
                    else:
                        c.line_to(*p)
                if cmd[0] == "E":
                    c.close_path()
    return adv * size


def text_width(s, size, spacing=0.0):
    return sum(GLYPHS[ch][0] * size for ch in s) + spacing * size * (len(s) - 1)


def text_path(c, s, x, y, size, spacing=0.0, slant=0.0):
    for ch in s:
        c.new_sub_path()
        x += glyph_path(c, ch, x, y, size, slant) + spacing * size


def value_noise(h, w, cells, rng):
    """Smooth noise in 0..1 on an h x w grid, `cells` lattice cells across, tiling."""
    g = rng.random((cells + 1, cells + 1))
    g[-1, :] = g[0, :]
    g[:, -1] = g[:, 0]
    y = np.linspace(0, cells, h, endpoint=False)
    x = np.linspace(0, cells, w, endpoint=False)
    yi, xi = y.astype(int), x.astype(int)
    fy, fx = y - yi, x - xi
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    a = g[yi][:, xi]
    b = g[yi][:, xi + 1]
    c = g[yi + 1][:, xi]
    d = g[yi + 1][:, xi + 1]
    top = a + (b - a) * fx[None, :]
    bot = c + (d - c) * fx[None, :]
    return top + (bot - top) * fy[:, None]


def fbm(h, w, seed, base=4, octaves=4):
    rng = np.random.default_rng(seed)
    out = np.zeros((h, w))
    amp, tot = 1.0, 0.0
    for o in range(octaves):
        out += amp * value_noise(h, w, base * 2 ** o, rng)
        tot += amp
        amp *= 0.5
    return out / tot


def ramp(v, stops):
    """Maps v (0..1 array) through colour stops [(pos, '#rrggbb', alpha)] to premultiplied BGRA."""
    pos = np.array([s[0] for s in stops])
    cols = np.array([rgba(s[1], s[2]) for s in stops])
    out = np.zeros(v.shape + (4,), np.float32)
    chan = [np.interp(v, pos, cols[:, k]) for k in range(4)]
    out[..., 0] = chan[2] * chan[3]
    out[..., 1] = chan[1] * chan[3]
    out[..., 2] = chan[0] * chan[3]
    out[..., 3] = chan[3]
    return out
