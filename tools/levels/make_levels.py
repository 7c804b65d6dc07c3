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

# The last enemy of a stage waits above the screen out of reach of every shot
# (shots vanish 100 pixels above the field; its sway stays above that), so no
# weapon kills it before it shows: its hold sets the shortest the stage can last,
# whoever plays. It is a light enemy, the plain kind of ten hit points (one or
# two hits of any weapon; the sturdier plain kind, thirty, cost a new player's
# first weapons a second or two more in each stage of area 2), so a slow
# shooter does not lose much more than a quick one on it. Stage lengths thus
# rise on a timed schedule, and the seconds a player loses beyond it are the
# ones he loses to collisions: a quicker killer cannot shorten a stage below
# its schedule. The area-1 schedule is short (stages of 11 to 16 seconds) so
# that the stage-15 boss, which takes 15 to 25 seconds, is the longest fight of
# the area.
LATE_Y = -200
LATE_HOLD_A = {2: 660, 3: 740, 4: 850}
# Small wanderers (they do not split) per stage: they bounce off shots, enemies
# and walls, and a new player meets them about twice as often as a practised
# one, so there are few: one in most stages from 14 on, two in the lower
# route's stages 23 and 24.
WANDERERS = {"A3": 0, "A4": 1, "B1": 0, "B2": 1, "B3": 1, "B4": 1, "C1": 1, "C2": 1, "C3": 2, "C4": 2}


def stage_a1():
    """Plain enemies only: a row to shoot at, then a pair below it that sways
    longer (a first dive met by a new player cost him ten seconds in the first
    stage of the game)."""
    s = Stage()
    s.row(PLAIN, spread(4, 160, 480), 110, 300, COMMON, step=30)
    s.row(PLAIN, [200, 440], 170, 480, COMMON)
    return s


def stage_a2():
    """The armoured enemy joins: it takes eight hits of the starting shot."""
    s = Stage()
    s.row(PLAIN, spread(3, 140, 500), 100, 360, COMMON, step=30)
    s.row(ARMOURED, [320], 190, 480, STURDY)
    s.row(PLAIN, [160, 480], -80, 420, COMMON)
    s.row(PLAIN, [320], LATE_Y, LATE_HOLD_A[2], COMMON)
    return s


def stage_a3():
    """The spinner joins (it stops on its way down and fires a ring), and the flat one.
    The row above them is three plain enemies, not four: a new player met the
    row's dives, the spinner's ring and the flat ones' dives in the same few
    seconds, and a fourth diving enemy made this stage cost him more than the
    next one."""
    s = Stage()
    s.row(PLAIN, spread(3, 140, 500), 90, 420, COMMON, step=30)
    s.row(SPINNER, [320], 150, 540, ELITE)
    s.row(FLAT, [160, 480], 200, 600, STURDY)
    s.row(PLAIN, [480], LATE_Y, LATE_HOLD_A[3], COMMON)
    s.wanderers(SMALL_W, WANDERERS['A3'])
    return s


def stage_a4():
    """Everything met so far at once, and a wanderer drifts through (the chaser
    comes in area 2: its 150 hit points are too many for the first weapons).
    The swaying enemies hold long enough for a new player to shoot them before
    they dive at him."""
    s = Stage()
    s.row(PLAIN, spread(4, 100, 540), 90, 360, COMMON, step=30)
    s.row(FLAT, [180, 460], 190, 600, STURDY)
    s.row(ARMOURED, [540], 150, 600, STURDY)
    # The spinner sways in the middle, in reach, long enough to be shot down
    # before it dives and rings the fighter.
    s.row(SPINNER, [320], 130, 480, ELITE)
    s.row(PLAIN, [240], -100, 540, ELITE)
    s.row(PLAIN, [160], LATE_Y, LATE_HOLD_A[4], COMMON)
    s.wanderers(SMALL_W, WANDERERS['A4'])
    return s


# The first boss: a body that circles with its core in a cup of five shields:
# above, both sides and the two lower corners. Only from below, under the core,
# do shots get through. It is the climax of area 1: it circles so high that the
# core is out of every shot's reach over the upper half of its circle, so the
# fight is a run of openings, each as the core swings down, and lasts longer
# than any stage before it for a quick and a slow killer alike (the openings
# set its pace more than the weapons do). The core is wide (74 pixels in a cup
# 78 wide): a new player who aims where he sees it, not where it will be, still
# hits it now and then, so his fight has a shorter tail of misses; the hit
# points keep a quick killer's fight the longest of the area.
BOSS_A5_HP = 52
BOSS_A5 = [
    # enabled,code,x,y,w,h,speed,hp,state
    # body (picture 0); the hp that counts is the core's. After its descent it
    # circles between 320 pixels above the screen and 80 below its top edge, so
    # the spread leaving the core starts at least 500 pixels above the
    # fighter's line. (Higher, the core barely dips into reach and a slow
    # killer takes three times as long as a quick one; lower, it is in reach
    # most of the time and the fight is short again.)
    (1, 0, 320, -720, 200, 160, 0, BOSS_A5_HP, 1),
    (1, 98, 110, 88, 74, 58, 0, BOSS_A5_HP, 1),     # core in the middle of the body; the spread leaves from here
    (1, 99, 110, 47, 114, 20, 0, BOSS_A5_HP, 1),    # shield above
    (1, 99, 61, 94, 20, 80, 0, BOSS_A5_HP, 1),      # shield left
    (1, 99, 159, 94, 20, 80, 0, BOSS_A5_HP, 1),     # shield right
    (1, 99, 67, 127, 20, 20, 0, BOSS_A5_HP, 1),     # shield at the lower left corner
    (1, 99, 153, 127, 20, 20, 0, BOSS_A5_HP, 1),    # shield at the lower right corner
]

# ---------------------------------------------------------------------------
# Area 2, route B: dense and fast. Many light enemies in rows; each stage brings
# something the one before did not.
# ---------------------------------------------------------------------------

# The last wave of each stage waits out of reach as in area 1; its hold rises
# from stage to stage: the clock presses harder as the area goes on.
LATE_HOLD = {1: 930, 2: 1110, 3: 1230, 4: 1500}


def stage_b1():
    """Rows of light enemies and one spinner."""
    s = Stage()
    s.row(PLAIN, spread(6, 60, 580), 80, 300, COMMON, step=20)
    s.row(SPINNER, [320], 140, 360, ELITE)
    s.row(PLAIN, [80, 240, 400, 560], -80, 420, FODDER, step=30)
    s.row(PLAIN, [160, 480], LATE_Y, LATE_HOLD[1], COMMON)
    s.wanderers(SMALL_W, WANDERERS['B1'])
    return s


def stage_b2():
    """New: the armoured ones, and a column diving in one after another. The row
    and the armoured pair sway seven seconds, long enough for a new player's
    first weapons to shoot most of them before they dive."""
    s = Stage()
    s.row(PLAIN_B, spread(5, 60, 580), 90, 420, COMMON, step=20)
    s.row(ARMOURED, [160, 480], 170, 420, STURDY)
    for k in range(3):  # a column: one enemy every half second down the same lane
        s.add(PLAIN, 320, -80 - 40 * k, 300 + 30 * k, FODDER)
    s.row(FLAT, [120, 520], -100, 600, STURDY)
    s.row(PLAIN, [200, 440], LATE_Y, LATE_HOLD[2], ELITE)
    s.wanderers(SMALL_W, WANDERERS['B2'])
    return s


def stage_b3():
    """New: the heavy one and a wedge of flat ones; the row and the wedge sway
    seven to nine seconds. No spinner: its rings, met with the wedge diving,
    were a new player's most common collision here."""
    s = Stage()
    s.row(PLAIN, spread(6, 60, 580), 80, 420, COMMON, step=15)
    for x, y in ((320, 120), (240, 150), (400, 150), (160, 180), (480, 180)):  # a wedge
        s.add(FLAT, x, y, 420 + (y - 120) * 2, STURDY)
    s.row(HEAVY, [320], 200, 600, STURDY)
    s.row(PLAIN_B, [160, 480], -120, 540, JACKPOT)
    s.row(PLAIN, [240, 400], LATE_Y, LATE_HOLD[3], COMMON)
    s.wanderers(SMALL_W, WANDERERS['B3'])
    return s


def stage_b4():
    """The climb's top: a chaser, the second heavy kind, and the large wanderer,
    placed as a target: it drifts down slowly and must be shot down, and being
    a target it does not split (four medium ones born beside the fighter could
    not be dodged; the final bosses' large wanderers still split)."""
    s = Stage()
    s.row(PLAIN_B, spread(6, 60, 580), 80, 480, COMMON, step=15)
    s.row(SPINNER, [320], 130, 480, ELITE)
    s.row(HEAVY_B, [160, 480], 170, 480, STURDY)
    s.row(FLAT, spread(4, 100, 540), -80, 480, STURDY, step=30)
    s.row(CHASER, [320], 140, 900, ELITE)
    s.row(PLAIN_B, [80, 560], -140, 600, COMMON, step=20)
    s.row(PLAIN, [520], LATE_Y, LATE_HOLD[4], JACKPOT)
    s.wanderers(LARGE_W, 1, kind=TARGET)
    s.wanderers(SMALL_W, WANDERERS['B4'])
    return s


# The final boss of the upper route: high in the middle, broad, more hit points:
# its aimed shots come from far above. The hit points are such that a player
# with the weapons of a good game brings it down in its first attack phase; a
# weaker one meets the wanderers it releases between phases, and large and
# medium ones shot right above the fighter split beside him.
BOSS_B5 = [(1, 1, 320, 150, 220, 150, 0, 600, 1)]

# ---------------------------------------------------------------------------
# Area 2, route C: fewer, tougher enemies and more wanderers.
# ---------------------------------------------------------------------------

def stage_c1():
    s = Stage()
    s.row(HEAVY, spread(3, 140, 500), 110, 420, STURDY, step=60)
    s.row(ARMOURED, [240, 400], -80, 480, STURDY)
    s.row(PLAIN, [160], LATE_Y, LATE_HOLD[1], ELITE)
    s.wanderers(SMALL_W, WANDERERS['C1'])
    return s


def stage_c2():
    s = Stage()
    s.row(HEAVY_B, [200, 440], 100, 300, STURDY, step=60)
    s.row(ARMOURED, [120, 520], -80, 480, STURDY)
    s.row(PLAIN, [240, 400], LATE_Y, LATE_HOLD[2], STURDY)
    s.wanderers(SMALL_W, WANDERERS['C2'])
    return s


def stage_c3():
    s = Stage()
    s.row(HEAVY, [160, 480], 100, 300, STURDY)
    s.row(SPINNER, [320], 140, 360, ELITE)
    s.row(HEAVY_B, [120], -100, 600, ELITE)
    s.row(HEAVY_B, [520], -80, 480, ELITE)
    s.row(PLAIN, [240, 400], LATE_Y, LATE_HOLD[3], STURDY)
    s.wanderers(MEDIUM_W, 1, kind=TARGET)  # a target, like stage 24's large one: no split
    s.wanderers(SMALL_W, WANDERERS['C3'])
    return s


def stage_c4():
    s = Stage()
    s.row(HEAVY_B, spread(3, 140, 500), 100, 420, STURDY, step=60)
    s.row(CHASER, [440], 160, 900, ELITE)
    s.row(HEAVY, [200], 160, 540, STURDY)
    s.row(SPINNER, [320], -80, 480, ELITE)
    s.row(HEAVY_B, [120], -100, 600, STURDY)
    s.row(PLAIN, [520], LATE_Y, LATE_HOLD[4], JACKPOT)
    s.wanderers(SMALL_W, WANDERERS['C4'])
    return s


# The final boss of the lower route: off to the left and lower, a narrower hit
# box and fewer hit points: a shorter fight, but its aimed shots leave closer
# to the fighter.
BOSS_C5 = [(1, 2, 200, 160, 170, 120, 0, 420, 1)]

# ---------------------------------------------------------------------------
# The lottery: (reward id, weight) per drop pattern, per area. Ids 0..6 are
# seconds (1, 3, 5, 7, 10, 15, 20), 9..15 experience (50, 100, 200, 300, 500,
# 800, 1000); 99 drops nothing. The game also knows items that lose seconds (7,
# 8) or experience (21, 22, 23, 25, 27). The red clock (7, ten seconds off)
# falls from a few of the light enemies, about once or twice a game: a thing to
# steer clear of while collecting; the other losses are not paid out. Ids
# 16..20, 24, 26 and 28..32 would turn experience-sized amounts into seconds:
# never used.
# ---------------------------------------------------------------------------
NOTHING = 99
LOSE_10 = 7  # the red clock: ten seconds off when collected
LOTTERY = {
    1: {
        FODDER: [(NOTHING, 640), (10, 250), (11, 70), (0, 15), (LOSE_10, 25)],
        COMMON: [(NOTHING, 510), (11, 300), (12, 170), (LOSE_10, 20)],
        STURDY: [(NOTHING, 500), (12, 300), (13, 200)],
        ELITE: [(NOTHING, 450), (14, 400), (15, 150)],
        JACKPOT: [(NOTHING, 350), (14, 300), (15, 150), (3, 120), (4, 80)],
    },
    2: {
        FODDER: [(NOTHING, 640), (11, 200), (12, 120), (0, 10), (LOSE_10, 30)],
        COMMON: [(NOTHING, 550), (12, 280), (13, 150), (LOSE_10, 20)],
        STURDY: [(NOTHING, 500), (12, 250), (13, 250)],
        ELITE: [(NOTHING, 450), (14, 350), (15, 200)],
        JACKPOT: [(NOTHING, 390), (15, 400), (14, 150), (2, 40), (3, 20)],
    },
}
FORBIDDEN = set(range(16, 21)) | {24, 26} | set(range(28, 33))
ALLOWED = set(range(0, 8)) | set(range(9, 16)) | {99}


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
