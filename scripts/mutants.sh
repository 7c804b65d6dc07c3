#!/usr/bin/env bash
# A small mutation tester of the project's own: does the suite notice a fault?
#
# It finds the places in the given sources where a small fault can be made, one at
# a time: a comparison flipped (< and >=, > and <=, == and !=), a logical operator
# swapped (&& and ||), a whole-number constant moved by one, a table entry changed
# (a number, whole or decimal, inside a brace-initialised table moved by one), a
# call whose result is not used dropped. For each mutant it changes the one line,
# rebuilds, runs the headless tests (no SDL, no end-to-end, no benchmarks) and puts
# the source back. It works on a copy of the committed tree (DIR/tree, from git
# archive HEAD), never on the working files, so a build or a commit made meanwhile
# cannot pick up a mutant.
#
# It cannot flatter:
# - The unmutated tree runs first, every program under the same limits as a
#   mutant's run; if anything fails there the tool stops and says what.
# - A mutant is caught only when a test fails on an assertion (GoogleTest reports
#   a failed test and the program exits 1). A program that runs past the time
#   limit (timeout), runs out of the memory cap (memory), or ends any other way
#   (crashed: a signal, or a status GoogleTest never gives) is reported apart, as
#   is a mutant that does not build (no-build). None of them counts as caught.
# - Every test that replays the committed recordings (tests/data/replays) is left
#   out: they fail on any change of the game's course and so say nothing about
#   what the other tests see. They are found by reading the test sources (a test
#   naming the recordings, or a helper, table or fixture that does), and checked
#   by running: the recordings are hidden from the mutants' runs, and a test that
#   passes with them but fails without them is left out as well.
#
# A mutant costs little when it is caught early: the test programs that cover the
# mutated file (named after it, or including its header) are built and run first,
# each stopping at its first failure; the other programs are linked and run only
# when those pass. A survivor pays for the whole suite.
#
# Usage: scripts/mutants.sh [--per-file N] [--max N] [--seed S] [--timeout SECONDS]
#                           [--build DIR] [--list] [--report] [--retry] [--self-check]
#                           [FILE...]
#   FILE...      sources to mutate (default: every src/**/*.cpp the headless build
#                compiles: all but the SDL kit and the SDL game's entry main.cpp)
#   --per-file N a stratified sample: N mutants of each file (seeded), taken in
#                rounds (one of every file, then a second of every file, ...) so
#                that a run stopped early has still visited every file evenly
#   --max N      try at most N mutants (after --per-file: the first N rounds' worth;
#                alone: N picked at random, seeded, from all of them)
#   --timeout S  a test program's time limit, unmutated or not (default 120); a
#                program past it, or past 4 GB, gets its own verdict
#   --build DIR  the build folder it keeps (default build-mutants; made once)
#   --list       print the mutants it would try and stop
#   --report     print the results so far as Markdown (figures per folder and per
#                file, the survivors, every mutant) and stop
#   --retry      try again the mutants in DIR/mutants.tsv that were not caught
#                (survived, timeout, memory, crashed; after new tests): their old
#                lines move to DIR/mutants.retried.tsv, the new verdicts replace them
#   --self-check check the tool itself in seconds: mutants found in a sample and in
#                a few real sources, sources put back, every verdict told apart,
#                the tests that replay the recordings found
# Results: DIR/mutants.tsv, appended to (file, line, operator, column, verdict, the
# test program that gave it, the changed line); a mutant already in it is not tried
# again, so a long round runs in batches. Verdicts: caught, survived, timeout,
# memory, crashed, no-build. DIR/left-out names the tests left out. A summary goes
# to stdout.
# Run it under nice: nice -n 19 scripts/mutants.sh --per-file 4
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
MAX=0
PER_FILE=0
LIST_ONLY=0
REPORT=0
RETRY=0
SEED=1
TIMEOUT=120
BUILD=build-mutants
SELF_CHECK=0
FILES=()
while [ $# -gt 0 ]; do
  case "$1" in
    --max) MAX=$2; shift 2 ;;
    --per-file) PER_FILE=$2; shift 2 ;;
    --list) LIST_ONLY=1; shift ;;
    --report) REPORT=1; shift ;;
    --retry) RETRY=1; shift ;;
    --seed) SEED=$2; shift 2 ;;
    --timeout) TIMEOUT=$2; shift 2 ;;
    --build) BUILD=$2; shift 2 ;;
    --self-check) SELF_CHECK=1; shift ;;
    -h|--help) sed -n '2,61p' "$0"; exit 0 ;;
    *) FILES+=("$1"); shift ;;
  esac
done
if [ ${#FILES[@]} -eq 0 ]; then
  mapfile -t FILES < <(find src -name '*.cpp' -not -path 'src/kit/sdl/*' -not -path src/main/main.cpp | sort)
fi

# The mutants: one line each, "file<TAB>line<TAB>operator<TAB>column<TAB>old<TAB>new".
# A number inside a brace-initialised table (`= {...}`, `Type{...}`, nested rows) is a
# "table entry", a decimal one too (moved by one: 0.5 to 1.5); elsewhere a whole
# number is a "const +1".
list_mutants() {
  python3 - "$@" <<'PY'
import re, sys
OPS = [
    ("flip <", re.compile(r"(?<![<\-])<(?![<=])(?=\s)"), ">="),
    ("flip >=", re.compile(r"(?<=\s)>=(?=\s)"), "<"),
    ("flip >", re.compile(r"(?<![>\-])>(?![>=])(?=\s)"), "<="),
    ("flip <=", re.compile(r"(?<=\s)<=(?=\s)"), ">"),
    ("flip ==", re.compile(r"(?<=\s)==(?=\s)"), "!="),
    ("flip !=", re.compile(r"(?<=\s)!=(?=\s)"), "=="),
    ("swap &&", re.compile(r"(?<=\s)&&(?=\s)"), "||"),
    ("swap ||", re.compile(r"(?<=\s)\|\|(?=\s)"), "&&"),
]
NUMBER = re.compile(r"(?<![\w.'])(\d+)(\.\d+)?(?:[eE][-+]?\d+)?[fF]?(?![\w.'])")
CALL = re.compile(r"^(\s*)([A-Za-z_][\w:]*(?:\.\w+|->\w+)*)\((.*)\);\s*$")
SKIP_CALL = {"return", "if", "while", "for", "switch", "static_assert", "assert", "sizeof"}
BLOCK_WORDS = ("struct", "class", "enum", "union", "namespace", "extern")
BLOCK_AFTER = {"else", "do", "try", "const", "noexcept", "override", "mutable"}

def opens_table(text, at):
    """Whether the brace at text[at] starts an initialiser rather than a block."""
    before = text[:at].rstrip()
    if not before:
        return None  # decided by the line before: a brace alone opens a block
    last = before[-1]
    if last in "=,({[" or before.endswith("return"):
        return True
    if last == ")":
        return False
    word = re.search(r"(\w+)$", before)
    if word:
        if word.group(1) in BLOCK_AFTER: return False
        if re.match(r"\s*(?:template\s*<.*>\s*)?(?:typedef\s+)?(?:%s)\b" % "|".join(BLOCK_WORDS), text): return False
        return True  # Type{...} or name{...}
    return False

for path in sys.argv[1:]:
    in_block = False
    braces = []  # True for an initialiser, False for a block, innermost last
    for n, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        code = line
        if in_block:
            if "*/" not in code: continue
            code = " " * (code.index("*/") + 2) + code[code.index("*/") + 2:]
            in_block = False
        if "/*" in code and "*/" not in code:
            in_block = True
            code = code[:code.index("/*")]
        if "//" in code: code = code[:code.index("//")]
        # Blank out string and character literals so nothing inside them is changed.
        code = re.sub(r'"(?:\\.|[^"\\])*"', lambda m: " " * len(m.group(0)), code)
        code = re.sub(r"'(?:\\.|[^'\\])*'", lambda m: " " * len(m.group(0)), code)
        s = code.strip()
        skip = not s or s.startswith("#") or "static_assert" in s or "template" in s
        # Where each column stands: inside a table or not.
        in_table = []
        for i, ch in enumerate(code):
            if ch == "{":
                kind = opens_table(code, i)
                if kind is None: kind = bool(braces) and braces[-1]
                braces.append(kind)
            elif ch == "}" and braces:
                braces.pop()
            in_table.append(bool(braces) and braces[-1])
        if skip:
            continue
        for name, rx, new in OPS:
            for m in rx.finditer(code):
                print(f"{path}\t{n}\t{name}\t{m.start()}\t{m.group(0)}\t{new}")
        for m in NUMBER.finditer(code):
            old = m.group(0)
            if code[max(0, m.start() - 2):m.start()] in ("0x", "0X"): continue
            table = in_table[m.start()]
            if m.group(2) and not table: continue  # decimals outside tables are left alone
            rep = str(int(m.group(1)) + 1) + old[len(m.group(1)):]
            print(f"{path}\t{n}\t{'table entry' if table else 'const +1'}\t{m.start()}\t{old}\t{rep}")
        m = CALL.match(code)
        if m and m.group(2).split("::")[-1] not in SKIP_CALL and "=" not in code.split("(")[0]:
            print(f"{path}\t{n}\tdrop call\t0\t{line.strip()}\t(void)0;")
PY
}

# Applies one mutant to its file (the column says where on the line).
APPLY_PY='
def apply(path, n, op, col, old, new):
    n, col = int(n), int(col)
    lines = open(path, encoding="utf-8").read().split("\n")
    line = lines[n - 1]
    if op == "drop call":
        indent = line[:len(line) - len(line.lstrip())]
        lines[n - 1] = indent + new
    else:
        assert line[col:col + len(old)] == old, (line, col, old)
        lines[n - 1] = line[:col] + new + line[col + len(old):]
    open(path, "w", encoding="utf-8").write("\n".join(lines))
'
apply_mutant() {
  python3 -c "$APPLY_PY
import sys
apply(*sys.argv[1:7])" "$1" "$2" "$3" "$4" "$5" "$6"
}

# The tests that replay the committed recordings, as GoogleTest names (Suite.Name),
# read from the test sources: a test is one when its text names the recordings'
# folder ("replays/"), or names a helper, table, constant or fixture class that does
# (followed through any number of steps, and across files for tests/support).
recording_tests() {
  python3 - "$@" <<'PY'
import os, re, sys

def code_of(text):
    """The text with comments and preprocessor lines blanked out; string literals are
    kept (the folder's name is in them)."""
    text = re.sub(r"(?m)^[ \t]*#.*$", lambda m: " " * len(m.group(0)), text)
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1]); i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i); j = n if j < 0 else j
            out.append(" " * (j - i)); i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i); j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j])); i = j
        else:
            out.append(c); i += 1
    return "".join(out)

def chunks(code):
    """Top-level declarations (inside namespaces too): each ends at a ';' or at the brace that closes it."""
    parts, start, depth, i, n = [], 0, 0, 0, len(code)
    opened_ns = []  # depths at which a namespace block opened
    while i < n:
        c = code[i]
        if c in "\"'":
            j = i + 1
            while j < n and code[j] != c:
                j += 2 if code[j] == "\\" else 1
            i = j + 1; continue
        if c == "{":
            if depth == len(opened_ns) and re.match(r"\s*(?:inline\s+)?namespace\b[\w:\s]*$", code[start:i]):
                opened_ns.append(depth); depth += 1; start = i + 1; i += 1; continue
            depth += 1
        elif c == "}":
            if opened_ns and depth - 1 == opened_ns[-1] and depth == len(opened_ns):
                opened_ns.pop(); depth -= 1; start = i + 1; i += 1; continue
            depth -= 1
            if depth == len(opened_ns):
                parts.append(code[start:i + 1]); start = i + 1
        elif c == ";" and depth == len(opened_ns):
            parts.append(code[start:i + 1]); start = i + 1
        i += 1
    return [p for p in parts if p.strip()]

TEST = re.compile(r"^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)")
def name_of(part):
    m = re.match(r"\s*(?:template\s*<[^>]*>\s*)?(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)", part)
    if m: return m.group(1)
    head = re.split(r"[={;]", part, 1)[0]
    if "(" in head:
        m = re.search(r"(\w+)\s*$", head.split("(", 1)[0])
    else:
        m = re.search(r"(\w+)\s*(?:\[[^\]]*\]\s*)*$", head)
    return m.group(1) if m else None

files = {path: chunks(code_of(open(path, encoding="utf-8").read())) for path in sys.argv[1:]}
tainted, tests = set(), set()
changed = True
while changed:
    changed = False
    for path, parts in files.items():
        for part in parts:
            hit = "replays/" in part or any(re.search(r"\b%s\b" % re.escape(t), part) for t in tainted)
            if not hit: continue
            m = TEST.match(part)
            if m:
                tests.add(f"{m.group(1)}.{m.group(2)}")
                continue
            name = name_of(part)
            if name and name not in tainted and name not in ("main", "namespace", "operator"):
                tainted.add(name); changed = True
if os.environ.get("MUTANTS_DEBUG"): print("through:", sorted(tainted), file=sys.stderr)
print("\n".join(sorted(tests)))
PY
}

# The verdict of one test program's run, from its exit status and its output:
#   passed   status 0
#   memory   the 4 GB cap was hit (an allocation failed), whatever followed
#   timeout  `timeout` stopped it (status 124, or 137 after its kill)
#   caught   status 1 with GoogleTest's report of a failed test: an assertion failed
#   crashed  anything else: a signal, or a status GoogleTest does not give
verdict_of() {
  local status=$1 log=$2
  if [ "$status" = 0 ]; then echo passed
  elif grep -qE "std::bad_alloc|Cannot allocate memory|out of memory" "$log"; then echo memory
  elif [ "$status" = 124 ] || [ "$status" = 137 ]; then echo timeout
  elif [ "$status" = 1 ] && grep -qE '^\[  FAILED  \] [A-Za-z_]' "$log"; then echo caught
  else echo crashed
  fi
}

# Runs one test program as a mutant's run does: the time limit and the memory cap,
# the left-out tests filtered, stopping at its first failing test. Prints its verdict.
run_program() {
  local p=$1 log=$2 status=0
  shift 2
  (cd "$BUILD" && ulimit -v 4194304 && exec timeout -k 10 "$TIMEOUT" "./$p" "$FILTER" "$@" >"$log" 2>&1) || status=$?
  verdict_of "$status" "$log"
}

if [ "$REPORT" = 1 ]; then
  list_mutants "${FILES[@]}" | cut -f1 >"$BUILD/places"
  touch "$BUILD/mutants.retried.tsv"
  python3 - "$BUILD/mutants.tsv" "$BUILD/places" "$BUILD/mutants.retried.tsv" <<'PY'
import collections, sys
def read(path): return [l.rstrip("\n").split("\t", 6) for l in open(path, encoding="utf-8") if l.strip()]
now = read(sys.argv[1])
places = collections.Counter(l.strip() for l in open(sys.argv[2]))
first = {tuple(r[:4]): r for r in read(sys.argv[3])}  # the verdict a retried mutant had in the round
key = lambda r: tuple(r[:4])
TRIED = ("caught", "survived", "timeout", "memory", "crashed")  # every mutant that built
def table(title, group):
    counts = collections.OrderedDict()
    for r in sorted(now, key=lambda r: group(r[0])):
        c = counts.setdefault(group(r[0]), collections.Counter())
        c[first[key(r)][4] if key(r) in first else r[4]] += 1
        c["now " + r[4]] += 1
    print(f"| {title} | places | tried | caught | survived | timeout | memory | crashed | did not build | survive now |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    total = collections.Counter()
    def row(name, n, c):
        print(f"| {name} | {n} | {sum(c[v] for v in TRIED)} | {c['caught']} | {c['survived']} | {c['timeout']} | "
              f"{c['memory']} | {c['crashed']} | {c['no-build']} | {c['now survived']} |")
    for k, c in counts.items():
        total.update(c)
        row(f"`{k}`", sum(v for f, v in places.items() if group(f) == k), c)
    row("all", sum(places.values()), total)
    print()
table("Folder", lambda f: f.rsplit("/", 1)[0] + "/")
table("File", lambda f: f)
ops = collections.Counter()
for r in now: ops[(r[2], first[key(r)][4] if key(r) in first else r[4])] += 1
print("| Operator | tried | caught | survived | timeout, memory or crashed | did not build |")
print("|---|---:|---:|---:|---:|---:|")
for op in sorted({r[2] for r in now}):
    apart = sum(ops[(op, v)] for v in ("timeout", "memory", "crashed"))
    print(f"| {op.replace('|', chr(92) + '|')} | {sum(ops[(op, v)] for v in TRIED)} | {ops[(op, 'caught')]} | {ops[(op, 'survived')]} | {apart} | {ops[(op, 'no-build')]} |")
print()
print("Every mutant (file, line, operator, verdict, the test program that caught it, the changed line):")
print()
for r in sorted(now, key=lambda r: (r[0], int(r[1]), r[2], int(r[3]))):
    by = f" by `{r[5]}`" if r[5] != "-" else ""
    verdict = f"**{r[4]}**{by}"
    if key(r) in first: verdict = f"**{first[key(r)][4]}**, then {verdict} after the new test"
    print(f"- `{r[0]}` {r[1]}, {r[2]}: {verdict} — `{r[6]}`")
PY
  exit 0
fi

if [ "$SELF_CHECK" = 1 ]; then
  # Quick on a busy machine: a sample file, a handful of real sources, fake test
  # programs for the verdicts, and the real test sources for what is left out.
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  fail() { echo "mutants: self-check: $*"; exit 1; }
  cat >"$tmp/sample.cpp" <<'CPP'
struct Row {
  int a;
};
constexpr Row ROWS[] = {{7, 0.5}};
int f(int a, int b) {
  if (a < b && b >= 2) return a == 3 || b != 4;  // a < b in a comment stays
  if (a > b || a <= 5) g("a < b");
  h(a);
  return a + 60;
}
CPP
  # A handful of real places too: the first three of each of three real sources (or
  # of the files given), on copies.
  real=("${FILES[@]:0:3}")
  [ ${#FILES[@]} -gt 3 ] && real=(src/flow/game_clock.cpp src/main/frame_pacer.cpp src/enemy/rewards.cpp)
  for f in "${real[@]}"; do
    mkdir -p "$tmp/real/$(dirname "$f")"
    cp "$f" "$tmp/real/$f"
  done
  list_mutants "$tmp/sample.cpp" "${real[@]/#/$tmp/real/}" >"$tmp/all"
  grep "^$tmp/sample.cpp	" "$tmp/all" >"$tmp/list" || true
  for op in "flip <" "flip >=" "flip >" "flip <=" "flip ==" "flip !=" "swap &&" "swap ||" "const +1" "table entry" "drop call"; do
    grep -qF "	$op	" "$tmp/list" || fail "no '$op' mutant found"
  done
  [ "$(grep -c 'flip <	' "$tmp/list")" = 1 ] || fail "a comment or string was mutated"
  [ "$(grep -c 'table entry	' "$tmp/list")" = 2 ] || fail "the table's two entries were not both found"
  grep -qP '\tconst \+1\t.*\t60\t61$' "$tmp/list" || fail "60 outside the table is no constant"
  for f in "${real[@]}"; do
    grep -m3 "^$tmp/real/$f	" "$tmp/all" >>"$tmp/list" || fail "no mutant found in $f"
  done
  # Each mutant changes its line and no other, and the file is put back as it was.
  python3 -c "$APPLY_PY
import shutil, sys
for row in open(sys.argv[1], encoding=\"utf-8\").read().splitlines():
    path, n, op = row.split(\"\\t\")[:3]
    before = open(path, encoding=\"utf-8\").read().split(\"\\n\")
    apply(*row.split(\"\\t\")[:6])
    after = open(path, encoding=\"utf-8\").read().split(\"\\n\")
    diff = [k + 1 for k in range(max(len(before), len(after))) if before[k:k + 1] != after[k:k + 1]]
    if diff != [int(n)]: sys.exit(f\"{op!r} in {path} line {n} changed lines {diff}\")
    open(path, \"w\", encoding=\"utf-8\").write(\"\\n\".join(before))
" "$tmp/list" || fail "a mutant was not applied as listed"
  for f in "${real[@]}"; do cmp -s "$f" "$tmp/real/$f" || fail "$f not put back"; done
  # The verdicts: a fake test program for each way a run can end.
  BUILD=$tmp TIMEOUT=2 FILTER=--gtest_filter=-None
  fake() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$tmp/$1"; chmod +x "$tmp/$1"; }
  fake passes 'echo "[  PASSED  ] 3 tests."'
  fake asserts 'echo "x.cpp:3: Failure"; echo "[  FAILED  ] Suite.Test (0 ms)"; exit 1'
  fake exits1 'echo "no test ran"; exit 1'
  fake hangs 'exec sleep 30'
  fake segfaults 'kill -SEGV $$'
  fake aborts 'echo "[  FAILED  ] Suite.Test"; kill -ABRT $$'
  fake grows 'echo "C++ exception with description \"std::bad_alloc\" thrown in the test body."; echo "[  FAILED  ] Suite.Test (1 ms)"; exit 1'
  fake status3 'exit 3'
  for pair in passes:passed asserts:caught exits1:crashed hangs:timeout segfaults:crashed aborts:crashed \
              grows:memory status3:crashed; do
    got=$(run_program "${pair%%:*}" "$tmp/log")
    [ "$got" = "${pair#*:}" ] || fail "a program that ${pair%%:*} gave '$got', not '${pair#*:}'"
  done
  # The limits are in force: a program sees the memory cap and the time limit.
  fake limits 'echo "$(ulimit -v)"'
  run_program limits "$tmp/log" >/dev/null
  [ "$(cat "$tmp/log")" = 4194304 ] || fail "the memory cap is not in force: $(cat "$tmp/log")"
  # What is left out: the real tests that replay the recordings, and no other.
  mapfile -t out < <(recording_tests tests/test_*.cpp tests/support/*.h tests/support/*.cpp)
  for t in Replays.RecordedGamesEndAsRecorded Languages.RecordedGamesEndAsRecordedInEitherLanguageAndShowOnlyItsTexts; do
    [[ " ${out[*]} " == *" $t "* ]] || fail "$t replays the recordings but is not left out"
  done
  for t in Replays.AGameRecordedHerePlaysBackIdentically Replays.BrokenFilesAreRefused; do
    [[ " ${out[*]} " != *" $t "* ]] && continue
    fail "$t is left out but does not replay the recordings"
  done
  cat >"$tmp/test_sample.cpp" <<'CPP'
namespace {
constexpr const char* GAMES[] = {"replays/a.replay"};
Result playAll() { for (auto g : GAMES) play(g); }  // through a table
class Recorded : public testing::Test { void SetUp() override { playAll(); } };
}
TEST(Sample, ThroughAHelper) { EXPECT_TRUE(playAll().ok); }
TEST_F(Recorded, ThroughAFixture) { EXPECT_TRUE(true); }
TEST(Sample, Direct) { read("replays/b.replay"); }
TEST(Sample, Other) { EXPECT_EQ(play("mine.replay"), 1); }  // "replays/" in a comment
CPP
  got=$(recording_tests "$tmp/test_sample.cpp" | tr '\n' ' ')
  [ "$got" = "Recorded.ThroughAFixture Sample.Direct Sample.ThroughAHelper " ] || fail "the sample's recording tests: '$got'"
  echo "mutants: self-check passed ($(wc -l <"$tmp/list") mutants of the sample and of ${real[*]}; verdicts; ${#out[@]} tests left out)"
  exit 0
fi

ALL=$(mktemp)
trap 'rm -f "$ALL"' EXIT
list_mutants "${FILES[@]}" >"$ALL"
TOTAL=$(wc -l <"$ALL")
echo "mutants: $TOTAL places in ${#FILES[@]} files"

if [ "$RETRY" = 1 ]; then
  # The mutants not caught so far, found again in the full list (their file may have
  # moved on: one whose line no longer holds its text is dropped with the old verdict kept).
  RESULTS="$(readlink -f "$BUILD")/mutants.tsv"
  python3 - "$ALL" "$RESULTS" "${RESULTS%.tsv}.retried.tsv" >"$ALL.pick" <<'PY'
import sys
every, results, retried = sys.argv[1], sys.argv[2], sys.argv[3]
rows = [l.rstrip("\n") for l in open(results, encoding="utf-8") if l.strip()]
again = [r for r in rows if r.split("\t")[4] in ("survived", "timeout", "memory", "crashed")]
keys = {tuple(r.split("\t")[:4]) for r in again}
picked = [l.rstrip("\n") for l in open(every, encoding="utf-8") if tuple(l.split("\t")[:4]) in keys]
found = {tuple(l.split("\t")[:4]) for l in picked}
with open(retried, "a", encoding="utf-8") as f:
    for r in again:
        if tuple(r.split("\t")[:4]) in found: f.write(r + "\n")
with open(results, "w", encoding="utf-8") as f:
    for r in rows:
        if tuple(r.split("\t")[:4]) not in found: f.write(r + "\n")
print("\n".join(picked))
PY
  mv "$ALL.pick" "$ALL"
  PER_FILE=0
  MAX=0
fi

# The sample: --per-file takes N of each file in rounds; --max alone N of all.
python3 - "$ALL" "$SEED" "$PER_FILE" "$MAX" >"$ALL.pick" <<'PY'
import random, sys
path, seed, per_file, cap = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rows = open(path).read().splitlines()
if per_file > 0:
    by_file = {}
    for r in rows: by_file.setdefault(r.split("\t")[0], []).append(r)
    picks = {}
    for f in sorted(by_file):
        rng = random.Random(f"{seed}:{f}")  # a file's sample does not depend on the others
        picks[f] = rng.sample(by_file[f], min(per_file, len(by_file[f])))
    rows = [picks[f][k] for k in range(per_file) for f in sorted(picks) if k < len(picks[f])]
    if cap > 0: rows = rows[:cap]
elif cap > 0 and len(rows) > cap:
    random.seed(seed)
    rows = sorted(random.sample(rows, cap))
print("\n".join(rows))
PY
mv "$ALL.pick" "$ALL"
sed -i '/^$/d' "$ALL"
if [ "$LIST_ONLY" = 1 ]; then
  cat "$ALL"
  exit 0
fi

mkdir -p "$BUILD"
BUILD=$(readlink -f "$BUILD")
TREE="$BUILD/tree"
OUT="$BUILD/mutants.tsv"
# Results written before the verdicts were told apart counted any failing program
# (a timeout, the memory cap, a crash) as caught.
if [ -s "$OUT" ] && [ ! -f "$BUILD/verdicts-apart" ]; then
  echo "mutants: $OUT holds results of an older version that counted a timeout or a crash as caught;"
  echo "         move it away (or use another --build) for figures that cannot flatter"
  exit 1
fi
touch "$OUT" "$BUILD/verdicts-apart"
# The committed tree, brought up to date file by file: a file whose content changed
# (a new commit, or a mutant left by a run that was stopped) is written anew and so
# rebuilt; the others keep their times and their objects.
rm -rf "$TREE.new"
mkdir -p "$TREE" "$TREE.new"
git archive HEAD | tar -x -C "$TREE.new"
python3 - "$TREE.new" "$TREE" <<'PY'
import filecmp, os, shutil, sys
new, old = sys.argv[1], sys.argv[2]
for top, dirs, files in os.walk(new):
    for f in files:
        src = os.path.join(top, f)
        dst = os.path.join(old, os.path.relpath(src, new))
        if not os.path.exists(dst) or not filecmp.cmp(src, dst, shallow=False):
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copy(src, dst)  # the time of now: newer than any object
for top, dirs, files in os.walk(old):
    for f in files:
        dst = os.path.join(top, f)
        if not os.path.exists(os.path.join(new, os.path.relpath(dst, old))): os.remove(dst)
PY
rm -rf "$TREE.new"
if [ ! -f "$BUILD/build.ninja" ]; then
  # No debugging information and the lld linker when there is one: a mutant relinks
  # every test program it gets to.
  LINKER=()
  if command -v ld.lld >/dev/null; then LINKER=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld); fi
  cmake -S "$TREE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 \
    -DKAKERA_SDL=OFF -DKAKERA_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "${LINKER[@]}" >/dev/null
fi
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
cmake --build "$BUILD" -j 2 >/dev/null
cd "$TREE"  # the sources mutated from here on are the copy's
mapfile -t PROGRAMS < <(cd "$TREE/tests" && ls test_*.cpp | sed 's/\.cpp$//')

# Left out: the tests that replay the committed recordings, read from the sources.
recording_tests tests/test_*.cpp tests/support/*.h tests/support/*.cpp >"$BUILD/left-out"
filter_of() { echo "--gtest_filter=-$(paste -sd: "$BUILD/left-out")"; }
FILTER=$(filter_of)
# The recordings are hidden while the tests run, so no test left in can replay them.
RECORDINGS="$TREE/tests/data/replays"
hide_recordings() { if [ -d "$RECORDINGS" ]; then rm -rf "$RECORDINGS.hidden"; mv "$RECORDINGS" "$RECORDINGS.hidden"; fi; }
show_recordings() { if [ -d "$RECORDINGS.hidden" ]; then mv "$RECORDINGS.hidden" "$RECORDINGS"; fi; }
trap 'show_recordings; rm -f "$ALL"' EXIT

# The unmutated tree first, each program whole (not stopping at a failure), as a
# mutant's run will run it: all must pass, and their times order the runs. A test
# that fails only while the recordings are hidden replays them: it is left out too.
hide_recordings
: >"$BUILD/program-times"
for p in "${PROGRAMS[@]}"; do
  t0=$(date +%s.%N)
  v=$(run_program "$p" "$BUILD/unmutated.log")
  if [ "$v" = caught ]; then
    mapfile -t failed < <(sed -n 's/^\[  FAILED  \] \([A-Za-z_][A-Za-z0-9_]*\.[A-Za-z0-9_]*\).*/\1/p' "$BUILD/unmutated.log" | sort -u)
    show_recordings
    v=$(run_program "$p" "$BUILD/unmutated.log" "--gtest_filter=$(IFS=:; echo "${failed[*]}")")
    hide_recordings
    if [ "$v" = passed ]; then
      printf '%s\n' "${failed[@]}" >>"$BUILD/left-out"
      echo "mutants: left out as well (they fail without the recordings): ${failed[*]}"
      FILTER=$(filter_of)
      v=$(run_program "$p" "$BUILD/unmutated.log")
    fi
  fi
  if [ "$v" != passed ]; then
    echo "mutants: the unmutated tree fails: $p ($v); nothing is tried"
    tail -20 "$BUILD/unmutated.log"
    exit 1
  fi
  echo "$(echo "$(date +%s.%N) - $t0" | bc) $p" >>"$BUILD/program-times"
done
mapfile -t BY_TIME < <(sort -n "$BUILD/program-times" | awk '{print $2}')
echo "mutants: the unmutated tree passes; left out (they replay the recordings): $(paste -sd' ' "$BUILD/left-out")"

# The programs that cover a file: the one named after it, then those that include its header.
covering() {
  local stem header p
  stem=$(basename "$1" .cpp)
  header=${1#src/}
  header=${header%.cpp}.h
  for p in "${BY_TIME[@]}"; do
    if [ "$p" = "test_$stem" ]; then echo "$p"; fi
  done
  for p in "${BY_TIME[@]}"; do
    if [ "$p" != "test_$stem" ] && grep -qF "#include \"$header\"" "tests/$p.cpp"; then echo "$p"; fi
  done
}

# Runs programs one after another, stopping at the first that does not pass; prints
# "verdict program" (or "passed -").
run_programs() {
  local p v
  for p in "$@"; do
    v=$(run_program "$p" "$BUILD/mutant.test.log" --gtest_fail_fast --gtest_brief=1)
    if [ "$v" != passed ]; then
      echo "$v $p"
      return
    fi
  done
  echo "passed -"
}

tried=0 nobuild=0 skipped=0
declare -A count=([caught]=0 [survived]=0 [timeout]=0 [memory]=0 [crashed]=0)
while IFS=$'\t' read -r file line op col old new; do
  if grep -qP "^\Q$file\E\t$line\t\Q$op\E\t$col\t" "$OUT"; then skipped=$((skipped + 1)); continue; fi
  cp "$file" "$BUILD/mutant.orig"
  apply_mutant "$file" "$line" "$op" "$col" "$old" "$new"
  changed=$(sed -n "${line}p" "$file" | sed 's/^[[:space:]]*//')
  mapfile -t FIRST < <(covering "$file")
  REST=()
  for p in "${BY_TIME[@]}"; do
    [[ " ${FIRST[*]} " == *" $p "* ]] || REST+=("$p")
  done
  by=-
  t0=$(date +%s)
  if ! cmake --build "$BUILD" -j 2 --target "${FIRST[@]:-${BY_TIME[0]}}" >"$BUILD/mutant.build.log" 2>&1; then
    verdict=no-build
  else
    read -r verdict by < <(run_programs "${FIRST[@]}")
    if [ "$verdict" = passed ]; then
      if ! cmake --build "$BUILD" -j 2 --target "${REST[@]}" >"$BUILD/mutant.build.log" 2>&1; then
        verdict=no-build
      else
        read -r verdict by < <(run_programs "${REST[@]}")
      fi
    fi
    [ "$verdict" = passed ] && verdict=survived
  fi
  cp "$BUILD/mutant.orig" "$file"
  touch "$file"
  if [ "$verdict" = no-build ]; then nobuild=$((nobuild + 1)); else tried=$((tried + 1)); count[$verdict]=$((count[$verdict] + 1)); fi
  [ "$verdict" = survived ] && by=-
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$file" "$line" "$op" "$col" "$verdict" "$by" "$changed" >>"$OUT"
  printf '%s\t%s\t%s\t%s\t%s\t%ss\t%s\n' "$file" "$line" "$op" "$verdict" "$by" "$(( $(date +%s) - t0 ))" "$changed"
done <"$ALL"
show_recordings
cmake --build "$BUILD" -j 2 >/dev/null  # the sources as they are again
echo "mutants: $tried tried: ${count[caught]} caught, ${count[survived]} survived, ${count[timeout]} timeout," \
  "${count[memory]} memory, ${count[crashed]} crashed; $nobuild did not build; $skipped tried before (of $TOTAL places)"
grep -P '\t(survived|timeout|memory|crashed)\t' "$OUT" || true
