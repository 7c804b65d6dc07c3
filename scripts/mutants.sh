#!/usr/bin/env bash
# A small mutation tester of the project's own: does the suite notice a fault?
#
# It finds the places in the given sources where a small fault can be made, one at
# a time: a comparison flipped (< and >=, > and <=, == and !=), a whole-number
# constant moved by one, a call whose result is not used dropped, a logical
# operator swapped (&& and ||). For each mutant (a sample when --max is given) it
# changes the one line, rebuilds incrementally (only the changed file and the
# links), runs the fast headless suite (no SDL, no end-to-end, no benchmarks, and
# without the replay change-detector, which fails on any change of the game's
# course and so says nothing about what the other tests see), and puts the source
# back. A mutant that breaks a test is caught; one that does not build is left
# out; one that passes every test survives and is listed. It works on a copy of the
# committed tree (DIR/tree, from git archive HEAD), never on the working files, so
# a build or a commit made meanwhile cannot pick up a mutant.
#
# Usage: scripts/mutants.sh [--max N] [--seed S] [--timeout SECONDS] [--build DIR]
#                           [--self-check] [FILE...]
#   FILE...      sources to mutate (default: every src/**/*.cpp but the SDL kit)
#   --max N      try at most N mutants, picked at random (seeded) from all of them
#   --timeout S  a suite run longer than this counts as caught (a hang); default 300
#   --build DIR  the build folder it keeps (default build-mutants; made once)
#   --self-check only check that mutants are found and that the source is put back
# Results: DIR/mutants.tsv (file, line, operator, caught/survived/no-build, the
# changed line) and a summary on stdout. Run it under nice: nice -n 15 scripts/mutants.sh
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
MAX=0
SEED=1
TIMEOUT=300
BUILD=build-mutants
SELF_CHECK=0
FILES=()
while [ $# -gt 0 ]; do
  case "$1" in
    --max) MAX=$2; shift 2 ;;
    --seed) SEED=$2; shift 2 ;;
    --timeout) TIMEOUT=$2; shift 2 ;;
    --build) BUILD=$2; shift 2 ;;
    --self-check) SELF_CHECK=1; shift ;;
    -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
    *) FILES+=("$1"); shift ;;
  esac
done
if [ ${#FILES[@]} -eq 0 ]; then
  mapfile -t FILES < <(find src -name '*.cpp' -not -path 'src/kit/sdl/*' | sort)
fi

# The mutants: one line each, "file<TAB>line<TAB>operator<TAB>column<TAB>old<TAB>new".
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
    ("const +1", re.compile(r"(?<![\w.'])(\d+)(?![\w.'])"), None),
]
CALL = re.compile(r"^(\s*)([A-Za-z_][\w:]*(?:\.\w+|->\w+)*)\((.*)\);\s*$")
SKIP_CALL = {"return", "if", "while", "for", "switch", "static_assert", "assert", "sizeof"}
for path in sys.argv[1:]:
    in_block = False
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
        s = code.strip()
        if not s or s.startswith("#") or s.startswith("//") or "static_assert" in s or "template" in s:
            continue
        if "//" in code: code = code[:code.index("//")]
        # Blank out string and character literals so nothing inside them is changed.
        code = re.sub(r'"(?:\\.|[^"\\])*"', lambda m: " " * len(m.group(0)), code)
        code = re.sub(r"'(?:\\.|[^'\\])*'", lambda m: " " * len(m.group(0)), code)
        for name, rx, new in OPS:
            for m in rx.finditer(code):
                old = m.group(0)
                if name == "const +1":
                    if code[max(0, m.start() - 2):m.start()] in ("0x", "0X"): continue
                    rep = str(int(old) + 1)
                else:
                    rep = new
                print(f"{path}\t{n}\t{name}\t{m.start()}\t{old}\t{rep}")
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
int f(int a, int b) {
  if (a < b && b >= 2) return a == 3 || b != 4;  // a < b in a comment stays
  if (a > b || a <= 5) g("a < b");
  h(a);
  return a + 60;
}
CPP
  list_mutants "$tmp/sample.cpp" >"$tmp/list"
  for op in "flip <" "flip >=" "flip >" "flip <=" "flip ==" "flip !=" "swap &&" "swap ||" "const +1" "drop call"; do
    grep -qF "	$op	" "$tmp/list" || { echo "mutants: self-check: no '$op' mutant found"; exit 1; }
  done
  [ "$(grep -c 'flip <	' "$tmp/list")" = 1 ] || { echo "mutants: self-check: a comment or string was mutated"; exit 1; }
  cp "$tmp/sample.cpp" "$tmp/orig.cpp"
  while IFS=$'\t' read -r file line op col old new; do
    apply_mutant "$file" "$line" "$op" "$col" "$old" "$new"
    cmp -s "$file" "$tmp/orig.cpp" && { echo "mutants: self-check: '$op' changed nothing"; exit 1; }
    cp "$tmp/orig.cpp" "$file"
  done <"$tmp/list"
  echo "mutants: self-check passed ($(wc -l <"$tmp/list") mutants of the sample)"
  exit 0
fi

mkdir -p "$BUILD"
BUILD=$(readlink -f "$BUILD")
TREE="$BUILD/tree"
rm -rf "$TREE"
mkdir -p "$TREE"
git archive HEAD | tar -x -C "$TREE"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$TREE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAKERA_SDL=OFF -DKAKERA_BENCH=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
fi
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
cmake --build "$BUILD" -j 2 >/dev/null
cd "$TREE"  # the sources mutated from here on are the copy's
# The replay change-detector fails on any change of the game's course; the rest is the fast suite.
EXCLUDE='^Replays\.RecordedGamesEndAsRecorded$'
(cd "$BUILD" && ctest -j 2 -E "$EXCLUDE" >/dev/null) || { echo "mutants: the suite fails before any mutant"; exit 1; }

if [ "$MAX" -gt 0 ] && [ "$TOTAL" -gt "$MAX" ]; then
  python3 -c "import random,sys; l=open(sys.argv[1]).read().splitlines(); random.seed(int(sys.argv[2])); print('\n'.join(sorted(random.sample(l,int(sys.argv[3])))))" \
    "$ALL" "$SEED" "$MAX" >"$ALL.pick"
  mv "$ALL.pick" "$ALL"
fi
OUT="$BUILD/mutants.tsv"
: >"$OUT"
tried=0 caught=0 survived=0 nobuild=0
while IFS=$'\t' read -r file line op col old new; do
  cp "$file" "$BUILD/mutant.orig"
  apply_mutant "$file" "$line" "$op" "$col" "$old" "$new"
  changed=$(sed -n "${line}p" "$file" | sed 's/^[[:space:]]*//')
  if ! cmake --build "$BUILD" -j 2 >"$BUILD/mutant.build.log" 2>&1; then
    verdict=no-build
    nobuild=$((nobuild + 1))
  elif (cd "$BUILD" && timeout "$TIMEOUT" ctest -j 2 -E "$EXCLUDE" --stop-on-failure >"$BUILD/mutant.test.log" 2>&1); then
    verdict=survived
    survived=$((survived + 1))
  else
    verdict=caught
    caught=$((caught + 1))
  fi
  cp "$BUILD/mutant.orig" "$file"
  touch "$file"
  [ "$verdict" = no-build ] || tried=$((tried + 1))
  printf '%s\t%s\t%s\t%s\t%s\n' "$file" "$line" "$op" "$verdict" "$changed" | tee -a "$OUT"
done <"$ALL"
cmake --build "$BUILD" -j 2 >/dev/null  # the sources as they are again
echo "mutants: $tried tried, $caught caught, $survived survived, $nobuild did not build (of $TOTAL places)"
grep -P '\tsurvived\t' "$OUT" || true
