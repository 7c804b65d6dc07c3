"""The scores of the game's three tracks, read by synth.py.

A song is a list of bars (chord, section); each section says which parts play
and in what rhythm (16 steps per bar: 'x' a hit, 'o' a softer hit, '.' rest;
bass steps: 'o' root, 'O' octave, '5' fifth, '3' third), and each section may
carry melody lines written as NOTE:sixteenths ('r' is a rest).
"""

# The sound-effect files the game loads (ビープ音4.mp3 serves two handles).
EFFECT_FILES = [
    "カーソル移動1.mp3", "決定ボタンを押す12.mp3", "決定ボタンを押す14.mp3", "ビープ音4.mp3",
    "ショット.mp3", "手裏剣を投げる.mp3", "ナイフを投げる.mp3", "ドアを蹴破る.mp3", "大砲2.mp3",
    "爆発1.mp3", "レーザー.mp3", "拳銃を撃つ.mp3", "火炎魔法1.mp3", "水ぶくぶく2.mp3",
    "ショット命中.mp3", "爆発2.mp3", "爆発4.mp3", "刀で打ち合う1.mp3", "打撃6.mp3",
    "アイテムを入手1.mp3", "ステータス上昇魔法2.mp3", "ゲージ回復2.mp3", "決定ボタンを押す24.mp3",
    "ドーン.mp3", "決定ボタンを押す37.mp3",
]


def bars(chords, section):
    return [(c, section) for c in chords.split()]


ROCK = {
    "kick": ("x.....x.x.......", 0.9),
    "snare": ("....x.......x...", 0.7),
    "hat": ("x.o.x.o.x.o.x.o.", 0.5),
}
ROCK_CHORUS = {
    "kick": ("x.....x.x.....x.", 0.95),
    "snare": ("....x.......x..o", 0.75),
    "hat": ("x...x...x...x...", 0.45),
    "ohat": ("..x...x...x...x.", 0.35),
}

# --- title theme: upbeat synth-rock in E minor, 140 beats a minute ----------------------
TITLE = {
    "step": 4725, "seed": 11, "serial": 7301, "rt60": 1.6, "reverb": 0.3,
    "bars": (bars("Em C D B", "intro") + bars("Em C D B Em C D B", "verse")
             + bars("C D Em Em Am D G B", "chorus") + bars("Em C D B Em C D B", "verse2")
             + bars("C D Em Em Am D G B", "chorus") + bars("Em C D B", "outro")),
    "sections": {},
    "melody": {
        "verse": [{"style": "square", "gain": 0.2, "wet": 0.35, "echo": 0.22, "notes":
                   "E5:3 D5:1 E5:2 G5:2 B5:4 A5:2 G5:2 "
                   "E5:3 D5:1 E5:2 G5:2 C6:4 B5:2 G5:2 "
                   "A5:4 F#5:2 D5:2 A5:3 B5:1 A5:2 F#5:2 "
                   "D#5:6 F#5:2 B5:8 "
                   "E5:3 D5:1 E5:2 G5:2 B5:4 A5:2 G5:2 "
                   "G5:2 A5:2 B5:2 C6:2 E6:4 D6:2 C6:2 "
                   "D6:3 C6:1 B5:2 A5:2 F#5:4 A5:2 D6:2 "
                   "B5:12 r:4"}],
        "verse2": [{"style": "square", "gain": 0.2, "wet": 0.35, "echo": 0.22, "notes":
                    "B5:3 A5:1 B5:2 D6:2 E6:4 D6:2 B5:2 "
                    "C6:3 B5:1 C6:2 E6:2 G6:4 E6:2 C6:2 "
                    "D6:4 A5:2 F#5:2 D6:3 E6:1 D6:2 A5:2 "
                    "B5:6 D#6:2 F#6:8 "
                    "G6:3 F#6:1 E6:2 B5:2 E6:4 D6:2 B5:2 "
                    "C6:2 D6:2 E6:2 G6:2 E6:4 D6:2 C6:2 "
                    "D6:3 C6:1 B5:2 A5:2 F#5:4 A5:2 D6:2 "
                    "D#6:12 r:4"},
                   {"style": "square", "gain": 0.09, "pan": -0.4, "wet": 0.5, "echo": 0.0, "notes":
                    "E5:16 E5:16 F#5:16 F#5:16 E5:16 E5:16 F#5:16 F#5:16"}],
        "chorus": [{"style": "square", "gain": 0.22, "wet": 0.4, "echo": 0.25, "notes":
                    "E5:2 G5:2 C6:6 B5:2 C6:2 D6:2 "
                    "D6:4 A5:4 F#5:2 A5:2 D6:2 E6:2 "
                    "E6:8 D6:2 B5:2 G5:2 B5:2 "
                    "B5:12 r:4 "
                    "A5:2 C6:2 E6:6 D6:2 C6:2 B5:2 "
                    "A5:4 F#5:4 D6:4 C6:2 A5:2 "
                    "B5:4 D6:4 G6:6 F#6:2 "
                    "F#6:4 D#6:4 B5:8"},
                   {"style": "brass", "gain": 0.1, "pan": 0.35, "wet": 0.5, "echo": 0.0, "notes":
                    "G4:16 A4:16 B4:16 B4:16 C5:16 A4:16 B4:16 D#5:16"}],
    },
}
_t = TITLE["sections"]
_t["intro"] = {"pad": 0.22, "arp": 0.16, "arp_pattern": "0123", "arp_bright": 8.0, "crash_first": 0.5,
               "drums": {"kick": ("x...x...x...x...", 0.8), "hat": ("oooooooooooooooo", 0.3),
                         "clap": ("............x...", 0.4)}}
_t["verse"] = {"pad": 0.14, "arp": 0.11, "arp_pattern": "0213", "arp_bright": 9.0,
               "bass": 0.34, "bass_pattern": "o.oOo.oOo.oOo.o5",
               "gtr": 0.16, "gtr_pattern": "x.x.x.x.x.x.x.x.",
               "drums": ROCK, "crash_first": 0.5, "fill": 0.6}
_t["verse2"] = dict(_t["verse"])
_t["chorus"] = {"pad": 0.18, "arp": 0.1, "arp_pattern": "0123", "arp_bright": 10.0,
                "bass": 0.36, "bass_pattern": "o.o.o.o.o.o.o.O.",
                "gtr": 0.2, "gtr_pattern": "X...X...X...X.x.",
                "drums": ROCK_CHORUS, "crash_first": 0.6, "fill": 0.6}
_t["outro"] = {"pad": 0.2, "arp": 0.16, "arp_pattern": "0123", "arp_bright": 8.0,
               "bass": 0.3, "bass_pattern": "o.......o.......", "bass_len": 8,
               "drums": {"kick": ("x...x...x...x...", 0.8), "hat": ("oooooooooooooooo", 0.3),
                         "clap": ("....x.......x...", 0.45)}, "fill": 0.5}

# --- stage theme: driving and heroic, D minor, 150 beats a minute ---------------------------
STAGE = {
    "step": 4410, "seed": 23, "serial": 1111, "rt60": 1.9, "reverb": 0.32,
    "bars": (bars("Dm Bb C A", "intro") + bars("Dm Bb C Dm Dm Bb C A", "verse")
             + bars("Bb F C Dm Bb F A A", "chorus") + bars("Dm Bb C Dm Dm Bb C A", "verse2")
             + bars("Bb F C Dm Bb F A A", "chorus") + bars("Gm Gm Bb Bb C C A A", "bridge")
             + bars("Dm Bb C A", "outro")),
    "sections": {},
    "melody": {
        "intro": [{"style": "brass", "gain": 0.16, "wet": 0.5, "echo": 0.15, "notes":
                   "D5:12 A4:4 Bb4:12 F5:4 E5:12 G5:4 A5:16"}],
        "verse": [{"style": "brass", "gain": 0.22, "wet": 0.4, "echo": 0.2, "notes":
                   "D5:3 A4:1 D5:2 E5:2 F5:4 E5:2 D5:2 "
                   "D5:2 F5:2 Bb5:4 A5:2 G5:2 F5:4 "
                   "E5:3 C5:1 E5:2 G5:2 C6:4 Bb5:2 G5:2 "
                   "A5:12 r:4 "
                   "D5:3 A4:1 D5:2 E5:2 F5:4 G5:2 A5:2 "
                   "Bb5:4 A5:2 G5:2 F5:4 D5:4 "
                   "E5:2 F5:2 G5:4 C6:4 Bb5:2 G5:2 "
                   "A5:4 C#6:4 E6:8"}],
        "verse2": [{"style": "brass", "gain": 0.22, "wet": 0.4, "echo": 0.2, "notes":
                    "A5:3 F5:1 A5:2 Bb5:2 A5:4 G5:2 F5:2 "
                    "F5:2 Bb5:2 D6:4 C6:2 Bb5:2 A5:4 "
                    "G5:3 E5:1 G5:2 C6:2 E6:4 D6:2 C6:2 "
                    "D6:12 r:4 "
                    "D6:3 A5:1 D6:2 E6:2 F6:4 E6:2 D6:2 "
                    "D6:4 C6:2 Bb5:2 A5:4 F5:4 "
                    "G5:2 A5:2 Bb5:4 E6:4 D6:2 C6:2 "
                    "C#6:4 E6:4 A6:8"},
                   {"style": "square", "gain": 0.07, "pan": 0.45, "wet": 0.6, "echo": 0.3, "notes":
                    "F5:16 F5:16 G5:16 F5:16 F5:16 F5:16 E5:16 E5:16"}],
        "chorus": [{"style": "brass", "gain": 0.24, "wet": 0.45, "echo": 0.22, "notes":
                    "F5:4 Bb5:4 D6:6 C6:2 "
                    "C6:4 A5:4 F5:4 A5:4 "
                    "G5:4 C6:4 E6:6 D6:2 "
                    "D6:12 r:4 "
                    "D6:4 F6:4 D6:2 Bb5:2 C6:4 "
                    "A5:4 C6:4 F6:6 E6:2 "
                    "E6:4 C#6:4 A5:4 E5:4 "
                    "A5:12 r:4"},
                   {"style": "square", "gain": 0.08, "pan": -0.45, "wet": 0.5, "echo": 0.0, "notes":
                    "D5:16 C5:16 E5:16 F5:16 D5:16 C5:16 C#5:16 E5:16"}],
        "bridge": [{"style": "brass", "gain": 0.22, "wet": 0.55, "echo": 0.25, "notes":
                    "G5:8 A5:4 Bb5:4 D6:12 C6:4 F5:8 G5:4 A5:4 Bb5:12 A5:4 "
                    "G5:8 A5:4 Bb5:4 C6:8 E6:8 E6:8 C#6:4 E6:4 A5:16"}],
    },
}
_s = STAGE["sections"]
_s["intro"] = {"pad": 0.24, "pad_bright": 6.0, "arp": 0.12, "arp_pattern": "0123", "arp_bright": 8.0,
               "bass": 0.3, "bass_pattern": "o.......o.......", "bass_len": 8,
               "drums": {"kick": ("x.......x.......", 0.8), "tom3": ("..........x.x.x.", 0.4)},
               "crash_first": 0.6}
_s["verse"] = {"pad": 0.14, "arp": 0.1, "arp_pattern": "01230213", "arp_bright": 9.0,
               "bass": 0.34, "bass_pattern": "o.oo.oo.o.oo.oo.",
               "gtr": 0.13, "gtr_pattern": "x.xx.xx.x.xx.xx.",
               "drums": {"kick": ("x.x...x.x.x...x.", 0.9), "snare": ("....x.......x...", 0.7),
                         "hat": ("x.o.x.o.x.o.x.o.", 0.48)},
               "crash_first": 0.55, "fill": 0.6}
_s["verse2"] = dict(_s["verse"])
_s["chorus"] = {"pad": 0.2, "pad_bright": 7.0, "arp": 0.09, "arp_pattern": "0123", "arp_bright": 10.0,
                "bass": 0.36, "bass_pattern": "o.oO.oo.o.oO.oo.",
                "gtr": 0.18, "gtr_pattern": "X.....X.X...X...",
                "drums": {"kick": ("x.x...x.x.x...x.", 0.95), "snare": ("....x.......x...", 0.75),
                          "ohat": ("..x...x...x...x.", 0.34), "hat": ("x...x...x...x...", 0.45)},
                "crash_first": 0.65, "fill": 0.65}
_s["bridge"] = {"pad": 0.24, "pad_bright": 6.0, "arp": 0.1, "arp_pattern": "0123", "arp_every": 2,
                "bass": 0.32, "bass_pattern": "o.....o.o.......", "bass_len": 4,
                "drums": {"kick": ("x.........x.....", 0.85), "snare": ("........x.......", 0.7),
                          "hat": ("x.x.x.x.x.x.x.x.", 0.28), "tom2": ("..............o.", 0.4)},
                "crash_first": 0.6, "fill": 0.6}
_s["outro"] = {"pad": 0.22, "arp": 0.14, "arp_pattern": "0123", "arp_bright": 8.0,
               "bass": 0.34, "bass_pattern": "o.oo.oo.o.oo.oo.",
               "drums": {"kick": ("x...x...x...x...", 0.9), "snare": ("....x.......x...", 0.6),
                         "hat": ("oooooooooooooooo", 0.28)}, "fill": 0.7}

# --- ending theme: calm and warm, F major, 84 beats a minute -----------------------------------
ENDING = {
    "step": 7875, "seed": 5, "serial": 505, "rt60": 2.6, "reverb": 0.45, "presence_db": 2.0,
    "bars": (bars("F C/E Dm Bb F Gm C C", "a") + bars("Bb C Am Dm Gm C F F", "b")
             + bars("F C/E Dm Bb F Gm C C", "a2")),
    "sections": {},
    "melody": {
        "a": [{"style": "flute", "gain": 0.22, "wet": 0.6, "echo": 0.2, "notes":
               "A4:4 C5:4 F5:6 E5:2 "
               "E5:4 D5:2 C5:2 G4:8 "
               "F5:4 E5:2 D5:2 A5:6 G5:2 "
               "F5:8 D5:4 F5:4 "
               "C5:4 F5:4 A5:6 G5:2 "
               "G5:4 F5:2 D5:2 Bb4:8 "
               "C5:4 E5:4 G5:4 Bb5:4 "
               "G5:16"}],
        "b": [{"style": "flute", "gain": 0.22, "wet": 0.6, "echo": 0.2, "notes":
               "D5:4 F5:4 Bb5:8 "
               "C6:4 Bb5:2 A5:2 G5:8 "
               "E5:4 A5:4 C6:6 B5:2 "
               "A5:8 F5:8 "
               "Bb5:4 A5:2 G5:2 D5:8 "
               "E5:4 G5:4 C6:4 Bb5:4 "
               "A5:16 "
               "A5:4 G5:4 F5:8"}],
        "a2": [{"style": "flute", "gain": 0.2, "wet": 0.6, "echo": 0.2, "notes":
                "C6:4 A5:4 F5:6 G5:2 "
                "G5:4 E5:2 C5:2 E5:8 "
                "F5:4 A5:2 D6:2 C6:6 A5:2 "
                "Bb5:8 F5:4 D5:4 "
                "C5:4 F5:4 A5:6 C6:2 "
                "Bb5:4 G5:2 D5:2 G5:8 "
                "E5:4 G5:4 C6:4 E6:4 "
                "C6:16"},
               {"style": "flute", "gain": 0.09, "pan": 0.4, "transpose": -12, "wet": 0.7, "echo": 0.0, "notes":
                "A5:16 G5:16 F5:16 F5:16 F5:16 G5:16 E5:16 E5:16"}],
    },
}
_e = ENDING["sections"]
_e["a"] = {"pad": 0.2, "pad_low": 53, "pad_bright": 3.0, "arp": 0.2, "arp_style": "keys", "arp_low": 60,
           "arp_pattern": "0123", "arp_every": 2,
           "bass": 0.34, "bass_pattern": "o.......5.......", "bass_len": 8, "bass_style": "sine",
           "drums": {"softkick": ("x.......x.......", 0.6), "shaker": ("..o...o...o...oo", 0.6)}}
_e["b"] = dict(_e["a"], drums={"softkick": ("x.......x.....o.", 0.65), "shaker": ("..o.o.o...o.o.oo", 0.6),
                               "clap": ("....o.......o...", 0.22)})
_e["a2"] = dict(_e["a"], arp_pattern="01232101")

SONGS = {
    "tune_bgm_neorock73.ogg": TITLE,
    "tune_bgm_fantasy11.ogg": STAGE,
    "tune_bgm_fantasy05.ogg": ENDING,
}
