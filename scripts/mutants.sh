#!/usr/bin/env bash
# A small mutation tester of the project's own: does the suite notice a fault?
#
# It finds the places in the given sources where a small fault can be made, one at
# a time: a comparison flipped (< and >=, > and <=, == and !=), a logical operator
# swapped (&& and ||), a whole-number constant moved by one, a table entry changed
# (a number, whole or decimal, inside a brace-initialised table moved by one), a
# call whose result is not used dropped. For each mutant it changes the one line,
# rebuilds, runs the headless tests (no SDL, no end-to-end, no benchmarks, and
# without the replay change-detector, which fails on any change of the game's
# course and so says nothing about what the other tests see), and puts the source
# back. A mutant that breaks a test is caught; one that does not build is left
# out; one that passes every test survives and is listed. It works on a copy of the
# committed tree (DIR/tree, from git archive HEAD), never on the working files, so
# a build or a commit made meanwhile cannot pick up a mutant.
#
# A mutant costs little when it is caught early: the test programs that cover the
# mutated file (named after it, or including its header) are built and run first,
# each stopping at its first failure; the other programs are linked and run only
# when those pass. A survivor pays for the whole suite.
#
# Usage: scripts/mutants.sh [--per-file N] [--max N] [--seed S] [--timeout SECONDS]
#                           [--build DIR] [--list] [--self-check] [FILE...]
#   FILE...      sources to mutate (default: every src/**/*.cpp the headless build
#                compiles: all but the SDL kit and the SDL game's entry main.cpp)
#   --per-file N a stratified sample: N mutants of each file (seeded), taken in
#                rounds (one of every file, then a second of every file, ...) so
#                that a run stopped early has still visited every file evenly
#   --max N      try at most N mutants (after --per-file: the first N rounds' worth;
#                alone: N picked at random, seeded, from all of them)
#   --timeout S  a test program running longer than this (or growing past 4 GB)
#                counts as caught (a hang); default 120
#   --build DIR  the build folder it keeps (default build-mutants; made once)
#   --list       print the mutants it would try and stop
#   --report     print the results so far as Markdown (figures per folder and per
#                file, the survivors, every mutant) and stop
#   --retry      try again the survivors in DIR/mutants.tsv (after new tests): their
#                old lines move to DIR/mutants.retried.tsv, the new verdicts replace them
#   --self-check only check that mutants are found and that the source is put back
# Results: DIR/mutants.tsv, appended to (file, line, operator, column, verdict, the
# test program that caught it, the changed line); a mutant already in it is not
# tried again, so a long round runs in batches. A summary goes to stdout.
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
    -h|--help) sed -n '2,47p' "$0"; exit 0 ;;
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
apply_mutant() {
  python3 - "$1" "$2" "$3" "$4" "$5" "$6" <<'PY'
import sys
path, n, op, col, old, new = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5], sys.argv[6]
lines = open(path, encoding="utf-8").read().split("\n")
line = lines[n - 1]
if op == "drop call":
    indent = line[:len(line) - len(line.lstrip())]
    lines[n - 1] = indent + new
else:
    assert line[col:col + len(old)] == old, (line, col, old)
    lines[n - 1] = line[:col] + new + line[col + len(old):]
open(path, "w", encoding="utf-8").write("\n".join(lines))
PY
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
def table(title, group):
    counts = collections.OrderedDict()
    for r in sorted(now, key=lambda r: group(r[0])):
        c = counts.setdefault(group(r[0]), collections.Counter())
        c[first[key(r)][4] if key(r) in first else r[4]] += 1
        c["now " + r[4]] += 1
    print(f"| {title} | places | tried | caught | survived | did not build | survive now |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    total = collections.Counter()
    for k, c in counts.items():
        total.update(c)
        n = sum(v for f, v in places.items() if group(f) == k)
        print(f"| `{k}` | {n} | {c['caught'] + c['survived']} | {c['caught']} | {c['survived']} | {c['no-build']} | {c['now survived']} |")
    t = total
    print(f"| all | {sum(places.values())} | {t['caught'] + t['survived']} | {t['caught']} | {t['survived']} | {t['no-build']} | {t['now survived']} |")
    print()
table("Folder", lambda f: f.rsplit("/", 1)[0] + "/")
table("File", lambda f: f)
ops = collections.Counter()
for r in now: ops[(r[2], first[key(r)][4] if key(r) in first else r[4])] += 1
print("| Operator | tried | caught | survived | did not build |")
print("|---|---:|---:|---:|---:|")
for op in sorted({r[2] for r in now}):
    print(f"| {op} | {ops[(op, 'caught')] + ops[(op, 'survived')]} | {ops[(op, 'caught')]} | {ops[(op, 'survived')]} | {ops[(op, 'no-build')]} |")
print()
print("Every mutant (file, line, operator, verdict, the test program that caught it, the changed line):")
print()
for r in sorted(now, key=lambda r: (r[0], int(r[1]), r[2], int(r[3]))):
    by = f" by `{r[5]}`" if r[5] != "-" else ""
    verdict = f"**{r[4]}**{by}"
    if key(r) in first: verdict = f"**survived**, then {verdict} after the new test"
    print(f"- `{r[0]}` {r[1]}, {r[2]}: {verdict} — `{r[6]}`")
PY
  exit 0
fi

ALL=$(mktemp)
trap 'rm -f "$ALL"' EXIT
list_mutants "${FILES[@]}" >"$ALL"
TOTAL=$(wc -l <"$ALL")
echo "mutants: $TOTAL places in ${#FILES[@]} files"

if [ "$SELF_CHECK" = 1 ]; then
  # Every operator finds its place in a small sample, and applying and putting back
  # leaves the file as it was.
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp" "$ALL"' EXIT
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
  list_mutants "$tmp/sample.cpp" >"$tmp/list"
  for op in "flip <" "flip >=" "flip >" "flip <=" "flip ==" "flip !=" "swap &&" "swap ||" "const +1" "table entry" "drop call"; do
    grep -qF "	$op	" "$tmp/list" || { echo "mutants: self-check: no '$op' mutant found"; exit 1; }
  done
  [ "$(grep -c 'flip <	' "$tmp/list")" = 1 ] || { echo "mutants: self-check: a comment or string was mutated"; exit 1; }
  [ "$(grep -c 'table entry	' "$tmp/list")" = 2 ] || { echo "mutants: self-check: the table's two entries were not both found"; exit 1; }
  grep -qP '\tconst \+1\t.*\t60\t61$' "$tmp/list" || { echo "mutants: self-check: 60 outside the table is no constant"; exit 1; }
  cp "$tmp/sample.cpp" "$tmp/orig.cpp"
  while IFS=$'\t' read -r file line op col old new; do
    apply_mutant "$file" "$line" "$op" "$col" "$old" "$new"
    cmp -s "$file" "$tmp/orig.cpp" && { echo "mutants: self-check: '$op' changed nothing"; exit 1; }
    cp "$tmp/orig.cpp" "$file"
  done <"$tmp/list"
  echo "mutants: self-check passed ($(wc -l <"$tmp/list") mutants of the sample)"
  exit 0
fi

if [ "$RETRY" = 1 ]; then
  # The survivors so far, found again in the full list (their file may have moved on:
  # a survivor whose line no longer holds its text is dropped with the old verdict kept).
  RESULTS="$(readlink -f "$BUILD")/mutants.tsv"
  python3 - "$ALL" "$RESULTS" "${RESULTS%.tsv}.retried.tsv" >"$ALL.pick" <<'PY'
import sys
every, results, retried = sys.argv[1], sys.argv[2], sys.argv[3]
rows = [l.rstrip("\n") for l in open(results, encoding="utf-8") if l.strip()]
survivors = [r for r in rows if r.split("\t")[4] == "survived"]
keys = {tuple(r.split("\t")[:4]) for r in survivors}
picked = [l.rstrip("\n") for l in open(every, encoding="utf-8") if tuple(l.split("\t")[:4]) in keys]
found = {tuple(l.split("\t")[:4]) for l in picked}
with open(retried, "a", encoding="utf-8") as f:
    for r in survivors:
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
# The replay change-detector fails on any change of the game's course; the rest is the suite.
FILTER='--gtest_filter=-Replays.RecordedGamesEndAsRecorded'
mapfile -t PROGRAMS < <(cd "$TREE/tests" && ls test_*.cpp | sed 's/\.cpp$//')
# Each program run whole, once, as a mutant's run will: it must pass, and its time orders the runs.
: >"$BUILD/program-times"
for p in "${PROGRAMS[@]}"; do
  t0=$(date +%s.%N)
  (cd "$BUILD" && "./$p" "$FILTER" >"$BUILD/mutant.test.log" 2>&1) || { echo "mutants: $p fails before any mutant"; tail -20 "$BUILD/mutant.test.log"; exit 1; }
  echo "$(echo "$(date +%s.%N) - $t0" | bc) $p" >>"$BUILD/program-times"
done
mapfile -t BY_TIME < <(sort -n "$BUILD/program-times" | awk '{print $2}')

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

# Runs programs one after another, stopping at the first that fails; prints its name.
run_programs() {
  local p
  for p in "$@"; do
    # A mutant may make a program eat memory without end: 4 GB is far beyond any test's need.
    if ! (cd "$BUILD" && ulimit -v 4194304 && timeout "$TIMEOUT" "./$p" "$FILTER" --gtest_fail_fast --gtest_brief=1 \
          >"$BUILD/mutant.test.log" 2>&1); then
      echo "$p"
      return 1
    fi
  done
}

OUT="$BUILD/mutants.tsv"
touch "$OUT"
tried=0 caught=0 survived=0 nobuild=0 skipped=0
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
  by=""
  t0=$(date +%s)
  if ! cmake --build "$BUILD" -j 2 --target "${FIRST[@]:-${BY_TIME[0]}}" >"$BUILD/mutant.build.log" 2>&1; then
    verdict=no-build
  elif ! by=$(run_programs "${FIRST[@]}"); then
    verdict=caught
  elif ! cmake --build "$BUILD" -j 2 --target "${REST[@]}" >"$BUILD/mutant.build.log" 2>&1; then
    verdict=no-build
  elif ! by=$(run_programs "${REST[@]}"); then
    verdict=caught
  else
    verdict=survived
  fi
  case $verdict in
    caught) caught=$((caught + 1)) ;;
    survived) survived=$((survived + 1)) ;;
    no-build) nobuild=$((nobuild + 1)) ;;
  esac
  cp "$BUILD/mutant.orig" "$file"
  touch "$file"
  [ "$verdict" = no-build ] || tried=$((tried + 1))
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$file" "$line" "$op" "$col" "$verdict" "${by:--}" "$changed" >>"$OUT"
  printf '%s\t%s\t%s\t%s\t%s\t%ss\t%s\n' "$file" "$line" "$op" "$verdict" "${by:--}" "$(( $(date +%s) - t0 ))" "$changed"
done <"$ALL"
cmake --build "$BUILD" -j 2 >/dev/null  # the sources as they are again
echo "mutants: $tried tried, $caught caught, $survived survived, $nobuild did not build, $skipped tried before (of $TOTAL places)"
grep -P '\tsurvived\t' "$OUT" || true
