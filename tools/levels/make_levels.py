#!/usr/bin/env python3
"""Writes the game's level files (stage files, boss files and the reward lottery)
from the wave descriptions below. The written CSV files are what the game reads;
this script is their readable source. Deterministic: the same script writes the
same files.

    python3 tools/levels/make_levels.py [OUTPUT_TEXT_FOLDER]   (default assets/text)

Stage line:  enabled,type,x,y,hold,drop,kind   x from the play field's left edge (0..640)
Boss line:   enabled,code,x,y,width,height,speed,hp,state
Lottery row: area,dropPattern,reward,weight     weights of one (area, pattern) add to 1000
"""
import os
import sys

# Enemy types.
SPINNER, PLAIN, ARMOURED, CHASER, FLAT = 0, 1, 2, 3, 4
SMALL_W, MEDIUM_W, LARGE_W = 5, 6, 7
PLAIN_B, HEAVY, HEAVY_B = 8, 9, 10
# Kinds.
TARGET, PROJECTILE, WANDERER = 1, 2, 3
# Drop patterns (the lottery below gives each its character).
FODDER, COMMON, STURDY, ELITE, JACKPOT = 0, 1, 2, 3, 4


class Stage:
    def __init__(self):
        self.lines = []

    def add(self, type_, x, y, hold, drop, kind=TARGET):
        assert 0 <= x <= 640, x
        self.lines.append((1, type_, int(x), int(y), int(hold), drop, kind))

    def row(self, type_, xs, y, hold, drop, step=0, kind=TARGET):
        """Enemies side by side at one height; each holds `step` frames longer than the last."""
        for i, x in enumerate(xs):
            self.add(type_, x, y, hold + i * step, drop, kind)

    def wanderers(self, type_, n, kind=WANDERER):
        for _ in range(n):
            self.add(type_, 0, 0, 0, FODDER, kind)

    def text(self):
        assert 0 < len(self.lines) <= 512
        return "".join(",".join(str(v) for v in l) + "\n" for l in self.lines)


def spread(n, left=60, right=580):
    if n == 1:
        return [(left + right) // 2]
    return [round(left + (right - left) * i / (n - 1)) for i in range(n)]


# ---------------------------------------------------------------------------
# Area 1: every enemy type is met, one at a time. Holds are in frames (60 a
# second); an enemy anchored above the screen (y < 0) dives in when its hold ends.
# ---------------------------------------------------------------------------

def stage_a1():
    """Plain enemies only: a row to shoot at, then pairs diving in from above."""
    s = Stage()
    s.row(PLAIN, spread(5, 120, 520), 110, 300, COMMON, step=40)
    s.row(PLAIN, [160, 480], -80, 240, COMMON)
    s.row(PLAIN, [240, 400], -80, 360, COMMON)
    s.row(PLAIN, [120, 320, 520], -120, 480, FODDER)
    return s


def stage_a2():
    """The armoured enemy joins: it takes eight hits of the starting shot."""
    s = Stage()
    s.row(PLAIN, spread(4, 100, 540), 100, 240, COMMON, step=30)
    s.row(ARMOURED, [200, 440], 190, 720, STURDY)
    s.row(PLAIN_B, [120, 320, 520], -80, 300, COMMON, step=40)
    return s


def stage_a3():
    """The spinner joins (it stops on its way down and fires a ring), and the flat one."""
    s = Stage()
    s.row(PLAIN, spread(4, 100, 540), 90, 240, COMMON, step=30)
    s.row(SPINNER, [320], 150, 600, ELITE)
    s.row(FLAT, [160, 480], 200, 420, STURDY)
    s.row(PLAIN_B, [100, 540], -80, 300, COMMON)
    s.row(PLAIN_B, [160, 480], -100, 540, ELITE)
    s.row(FLAT, [320], -120, 540, COMMON)
    return s


def stage_a4():
    """The chaser joins, and the first wanderers drift through."""
    s = Stage()
    s.row(PLAIN_B, spread(4, 100, 540), 90, 240, COMMON, step=30)
    s.row(FLAT, [180, 460], 190, 360, STURDY)
    s.row(ARMOURED, [100, 540], -80, 480, STURDY)
    s.row(SPINNER, [480], 60, 600, ELITE)
    s.row(CHASER, [320], 130, 1500, ELITE)
    s.wanderers(MEDIUM_W, 1)
    return s


# The first boss: a body that circles with its core in a cup of five shields:
# above, both sides and the two lower corners. Only from below, under the core,
# do shots get through.
BOSS_A5_HP = 40
BOSS_A5 = [
    # enabled,code,x,y,w,h,speed,hp,state
    (1, 0, 320, -270, 200, 160, 0, BOSS_A5_HP, 1),  # body (picture 0); the hp that counts is the core's
    (1, 98, 110, 88, 64, 56, 0, BOSS_A5_HP, 1),     # core in the middle of the body; the spread leaves from here
    (1, 99, 110, 48, 104, 20, 0, BOSS_A5_HP, 1),    # shield above
    (1, 99, 66, 94, 20, 80, 0, BOSS_A5_HP, 1),      # shield left
    (1, 99, 154, 94, 20, 80, 0, BOSS_A5_HP, 1),     # shield right
    (1, 99, 72, 126, 20, 20, 0, BOSS_A5_HP, 1),     # shield at the lower left corner
    (1, 99, 148, 126, 20, 20, 0, BOSS_A5_HP, 1),    # shield at the lower right corner
]

# ---------------------------------------------------------------------------
# Area 2, route B: dense and fast. Many light enemies with short holds, rows of
# flat ones, several spinners at once, chasers late.
# ---------------------------------------------------------------------------

# The last wave of an area-2 stage waits above the screen out of reach of every
# shot (shots vanish 100 pixels above the field; its sway stays above that), so
# no weapon kills it before it shows: a stage lasts until its last wave came in.
LATE_Y = -200


def stage_b1():
    s = Stage()
    s.row(PLAIN, spread(6, 60, 580), 80, 180, COMMON, step=20)
    s.row(PLAIN_B, spread(4, 120, 520), 150, 240, COMMON, step=20)
    s.row(SPINNER, [320], 120, 420, ELITE)
    s.row(PLAIN, [80, 240, 400, 560], -80, 240, FODDER, step=30)
    s.row(FLAT, [200, 440], -100, 420, STURDY)
    s.row(PLAIN_B, [100, 260, 380, 540], LATE_Y, 1050, COMMON, step=20)
    return s


def stage_b2():
    s = Stage()
    s.row(PLAIN_B, spread(6, 60, 580), 90, 180, COMMON, step=20)
    s.row(FLAT, spread(3, 160, 480), 160, 300, STURDY, step=30)
    s.row(PLAIN_B, [160, 480], 120, 360, ELITE)
    s.row(PLAIN, [100, 260, 380, 540], -80, 300, FODDER, step=20)
    s.row(PLAIN_B, [200, 440], -120, 480, COMMON)
    s.row(FLAT, [120, 520], -100, 600, STURDY)
    s.row(SPINNER, [320], LATE_Y, 1230, ELITE)
    return s


def stage_b3():
    s = Stage()
    s.row(PLAIN, spread(7, 60, 580), 80, 150, COMMON, step=15)
    s.row(FLAT, spread(4, 100, 540), 150, 300, STURDY, step=20)
    s.row(SPINNER, [320], 110, 360, ELITE)
    s.row(FLAT, [120, 520], 120, 420, ELITE)
    s.row(PLAIN_B, [160, 320, 480], -100, 480, COMMON, step=30)
    s.row(PLAIN, [80, 560], -140, 600, JACKPOT)
    s.row(FLAT, [100, 260, 380, 540], -120, 540, STURDY, step=20)
    s.row(SPINNER, [320], LATE_Y, 1230, ELITE)
    return s


def stage_b4():
    s = Stage()
    s.row(PLAIN_B, spread(6, 60, 580), 80, 150, COMMON, step=15)
    s.row(SPINNER, [320], 130, 300, ELITE)
    s.row(HEAVY, [320], 170, 360, STURDY)
    s.row(FLAT, spread(4, 100, 540), -80, 360, STURDY, step=30)
    s.row(CHASER, [320], 140, 900, ELITE)
    s.row(PLAIN_B, [80, 240, 400, 560], -140, 600, COMMON, step=20)
    s.row(HEAVY, [520], LATE_Y, 1350, JACKPOT)
    s.wanderers(SMALL_W, 4)
    return s


BOSS_B5 = [(1, 1, 320, 170, 220, 150, 0, 800, 1)]

# ---------------------------------------------------------------------------
# Area 2, route C: fewer, tougher enemies and more wanderers.
# ---------------------------------------------------------------------------

def stage_c1():
    s = Stage()
    s.row(HEAVY, spread(3, 140, 500), 110, 300, STURDY, step=60)
    s.row(HEAVY_B, [320], 170, 480, ELITE)
    s.row(ARMOURED, [240, 400], -80, 360, STURDY)
    s.row(ARMOURED, [100, 540], -120, 480, STURDY)
    s.row(HEAVY_B, [160], LATE_Y, 1050, ELITE)
    s.wanderers(MEDIUM_W, 2)
    s.wanderers(SMALL_W, 3)
    return s


def stage_c2():
    s = Stage()
    s.row(HEAVY_B, spread(3, 140, 500), 100, 300, STURDY, step=60)
    s.row(CHASER, [320], 150, 900, ELITE)
    s.row(ARMOURED, [120, 520], -80, 480, STURDY)
    s.row(HEAVY, [240, 400], LATE_Y, 1110, STURDY)
    s.wanderers(MEDIUM_W, 1)
    s.wanderers(SMALL_W, 3)
    return s


def stage_c3():
    s = Stage()
    s.row(HEAVY, [160, 480], 100, 300, STURDY)
    s.row(SPINNER, [320], 140, 360, ELITE)
    s.row(HEAVY, [120], 130, 540, ELITE)
    s.row(HEAVY_B, [520], -80, 480, ELITE)
    s.row(HEAVY, [540], 170, 420, STURDY)
    s.row(HEAVY_B, [240, 400], LATE_Y, 930, STURDY)
    s.wanderers(MEDIUM_W, 2)
    return s


def stage_c4():
    s = Stage()
    s.row(HEAVY_B, spread(3, 140, 500), 100, 240, STURDY, step=60)
    s.row(CHASER, [440], 160, 900, ELITE)
    s.row(HEAVY, [200], 160, 420, STURDY)
    s.row(SPINNER, [320], -80, 480, ELITE)
    s.row(HEAVY, [520], LATE_Y, 930, JACKPOT)
    s.wanderers(MEDIUM_W, 1)
    return s


BOSS_C5 = [(1, 2, 320, 170, 220, 150, 0, 800, 1)]

# ---------------------------------------------------------------------------
# The lottery: (reward id, weight) per drop pattern, per area. Ids 0..6 are
# seconds (1, 3, 5, 7, 10, 15, 20), 9..15 experience (50, 100, 200, 300, 500,
# 800, 1000); 99 drops nothing. The game also knows items that lose seconds (7,
# 8) or experience (21, 22, 23, 25, 27); this lottery pays out no losses. Ids
# 16..20, 24, 26 and 28..32 would turn experience-sized amounts into seconds:
# never used.
# ---------------------------------------------------------------------------
NOTHING = 99
LOTTERY = {
    1: {
        FODDER: [(NOTHING, 665), (9, 250), (10, 70), (0, 15)],
        COMMON: [(NOTHING, 450), (10, 350), (11, 120), (0, 50), (1, 30)],
        STURDY: [(NOTHING, 370), (11, 300), (12, 200), (1, 80), (2, 50)],
        ELITE: [(NOTHING, 300), (13, 400), (14, 150), (1, 80), (2, 70)],
        JACKPOT: [(NOTHING, 350), (14, 300), (15, 150), (3, 120), (4, 80)],
    },
    2: {
        FODDER: [(NOTHING, 670), (10, 200), (11, 120), (0, 10)],
        COMMON: [(NOTHING, 545), (11, 280), (12, 150), (0, 25)],
        STURDY: [(NOTHING, 440), (12, 250), (13, 250), (1, 60)],
        ELITE: [(NOTHING, 380), (14, 350), (15, 200), (1, 40), (2, 30)],
        JACKPOT: [(NOTHING, 390), (15, 400), (14, 150), (2, 40), (3, 20)],
    },
}
FORBIDDEN = set(range(16, 21)) | {24, 26} | set(range(28, 33))
ALLOWED = set(range(0, 7)) | set(range(9, 16)) | {99}


def lottery_text():
    # A comment line's first field is exactly "#", so comments start with "#,".
    out = ["#,area,dropPattern,reward,weight: the weights of one area and pattern add up to 1000\n",
           "#,patterns: 0 fodder, 1 common, 2 sturdy, 3 elite, 4 jackpot\n"]
    for area in sorted(LOTTERY):
        for pattern in sorted(LOTTERY[area]):
            out.append(f"#,area {area} pattern {pattern}\n")
            rows = LOTTERY[area][pattern]
            assert sum(w for _, w in rows) == 1000, (area, pattern)
            for reward, weight in rows:
                assert reward in ALLOWED and reward not in FORBIDDEN, reward
                out.append(f"{area},{pattern},{reward},{weight}\n")
    return "".join(out)


def boss_text(lines):
    return "".join(",".join(str(v) for v in l) + "\n" for l in lines)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "text")
    os.makedirs(out, exist_ok=True)
    files = {
        "stageA1.csv": stage_a1().text(), "stageA2.csv": stage_a2().text(),
        "stageA3.csv": stage_a3().text(), "stageA4.csv": stage_a4().text(),
        "bossA5.csv": boss_text(BOSS_A5),
        "stageB1.csv": stage_b1().text(), "stageB2.csv": stage_b2().text(),
        "stageB3.csv": stage_b3().text(), "stageB4.csv": stage_b4().text(),
        "bossB5.csv": boss_text(BOSS_B5),
        "stageC1.csv": stage_c1().text(), "stageC2.csv": stage_c2().text(),
        "stageC3.csv": stage_c3().text(), "stageC4.csv": stage_c4().text(),
        "bossC5.csv": boss_text(BOSS_C5),
        "enemyRewardGacha.csv": lottery_text(),
    }
    for name, text in files.items():
        with open(os.path.join(out, name), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
