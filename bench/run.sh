#!/usr/bin/env bash
# Measures txtsearch, on every build this machine runs natively, against
# baselines taken in the same run, and checks the goals. Every figure is a
# ratio, so the machine's own speed cancels out.
#
#   bash bench/run.sh     (Debian: time libbenchmark-dev, and
#                          g++-i686-linux-gnu for the 32-bit x86 build)
#
# Builds measured: x86-64 (the default build), 32-bit x86 with the
# compiler's default flags (build/linux-x86-32), and the portable kernel
# alone (TXTSEARCH_PORTABLE), which is what processors with no vector kernel
# here run.
#
# Whole program, on 256 MiB of English-like text with CR LF line ends of
# varying length, against the load floor (bench/load_floor.cpp: the file
# read into one fresh buffer of the kind txtsearch uses, and a NUL), timed
# in turn with it in every round; wc -l and grep -c for scale:
#   "the": at most 1.4 (x86-64), 1.45 (32-bit x86), 2.5 (portable);
#   "the" and a CR (the fold route): at most 1.6 (x86-64), 1.8 (32-bit x86).
# 99 'a' against "aa" in 64 MiB of 'a', on each build: at most 1.5; and 49
# 'a', a 'b' and 49 'a', which the skip of a repeat cannot take and only the
# comparison budget before the two-way count keeps linear: at most 1.5 too.
# In 64 MiB of "abab...", ("ab" x 25) "b" ("ab" x 23) "b", which passes the
# filter at every other position and differs from the text only at its 51st
# byte, against "ab": at most 8, which holds only while the comparison
# budget hands such a text to the two-way count (without it, about 30).
# Peak memory, with /usr/bin/time: at most the file's size plus 8 MiB.
# In process, with Google Benchmark: the fold against memcpy of the same
# buffer, the count against memchr. The web page's txtsearch, in each
# browser engine installed, against the
# native one on 64 MiB of that text (goal: at most 1.15), its count with
# each kernel, and its peak memory on 1.5 GiB (goal: at most the file's size
# plus 256 MiB), reported by bench/web.js; their verdicts are docs/speed.md's.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v /usr/bin/time >/dev/null || { echo "bench: /usr/bin/time is missing (Debian: apt-get install time)" >&2; exit 2; }

cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
cmake --build --preset default --target make_text txtsearch_bench txtsearch_portable load_floor >/dev/null
# The default build preset makes the native programs alone: the 32-bit x86
# ones are made here, where their compiler is installed. (grep reads the
# whole list: with grep -q, ninja could be cut off by SIGPIPE, which
# pipefail takes as no such target.)
if ninja -C build -t targets all 2>/dev/null | grep '^programs-linux-x86-32:' >/dev/null; then
  cmake --build --preset default --target programs-linux-x86-32 >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

builds=("x86-64=build/bin/txtsearch")
if [ -x build/linux-x86-32/bin/txtsearch ]; then
  builds+=("32-bit-x86=build/linux-x86-32/bin/txtsearch")
else
  echo "bench: no 32-bit x86 build (Debian: apt-get install g++-i686-linux-gnu), not measured" >&2
fi
builds+=("portable=build/bench/txtsearch_portable")
# The goal of a build's search against the load floor, on each route.
goal_of() {
  case $1-$2 in
    x86-64-the) echo 1.4 ;; x86-64-fold) echo 1.6 ;;
    32-bit-x86-the) echo 1.45 ;; 32-bit-x86-fold) echo 1.8 ;;
    *) echo 2.5 ;;
  esac
}

build/bench/make_text 256 >"$work/text256.txt"
build/bench/make_text 64 --repeat a >"$work/a64.txt"
printf '%s\nthe\n' "$work/text256.txt" >"$work/the"
printf '%s\nthe\r\n' "$work/text256.txt" >"$work/the-cr"
printf '%s\naa\n' "$work/a64.txt" >"$work/aa"
printf '%s\n%s\n' "$work/a64.txt" "$(printf 'a%.0s' $(seq 99))" >"$work/a99"
a49=$(printf 'a%.0s' $(seq 49))
printf '%s\n%sb%s\n' "$work/a64.txt" "$a49" "$a49" >"$work/a49ba49"
yes ab | tr -d '\n' | head -c $((64 << 20)) >"$work/ab64.txt" || true
printf '%s\nab\n' "$work/ab64.txt" >"$work/ab"
printf '%s\n%sb%sb\n' "$work/ab64.txt" "$(printf 'ab%.0s' $(seq 25))" "$(printf 'ab%.0s' $(seq 23))" \
  >"$work/late-mismatch"

die() {
  echo "bench: $*" >&2
  exit 1
}

# The median seconds of each command, in the order given, one a line in
# $work/medians; a command that fails ends the run. In every round each
# command runs once, in turn, so that whatever else the machine does falls
# on all of them alike, and each round starts one command further on, so
# that none always follows the same one; two rounds first warm the caches.
alternate() {
  local rounds=$1 i k r start
  shift
  local commands=("$@")
  for ((r = -2; r < rounds; r++)); do
    for ((k = 0; k < $#; k++)); do
      i=$(((k + r + 2) % $#))
      start=$EPOCHREALTIME
      eval "${commands[$i]}" >/dev/null 2>"$work/stderr" ||
        die "'${commands[$i]}' failed: $(head -c 300 "$work/stderr")"
      [ "$r" -ge 0 ] && awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }' >>"$work/samples.$i"
    done
  done
  : >"$work/medians"
  for ((i = 0; i < $#; i++)); do
    sort -g "$work/samples.$i" |
      awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }' \
        >>"$work/medians"
    rm -f "$work/samples.$i"
  done
  mapfile -t t <"$work/medians"
}

verdict=0
# a / b; a figure that is missing or not above zero ends the run.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a !~ /^[0-9.e+-]+$/ || !(b + 0 > 0)) exit 1; printf "%.4f", a / b }' ||
    die "no ratio of '$1' to '$2': a measurement is missing"
}
check() { # name a b limit: a / b is at most limit
  local r
  r=$(ratio "$2" "$3")
  if awk -v r="$r" -v l="$4" 'BEGIN { exit !(r <= l) }'; then
    printf '%-62s %6.2f  (goal: at most %s) met\n' "$1" "$r" "$4"
  else
    printf '%-62s %6.2f  (goal: at most %s) MISSED\n' "$1" "$r" "$4"
    verdict=1
  fi
}
scale() { # name a b
  local r
  r=$(ratio "$2" "$3")
  printf '%-62s %6.2f\n' "$1" "$r"
}

rounds=15
floor="build/bench/load_floor $work/text256.txt"
commands=("$floor")
names=()
for b in "${builds[@]}"; do
  commands+=("${b#*=} < $work/the")
  names+=("${b%%=*}, \"the\"|$(goal_of "${b%%=*}" the)")
  if [ "${b%%=*}" != portable ]; then
    commands+=("${b#*=} < $work/the-cr")
    names+=("${b%%=*}, \"the\" and a CR (the fold route)|$(goal_of "${b%%=*}" fold)")
  fi
done
alternate "$rounds" "${commands[@]}"
echo "256 MiB of CR LF text; the load floor takes ${t[0]} s, the median of $rounds runs"
for ((i = 0; i < ${#names[@]}; i++)); do
  check "${names[$i]%%|*} / the load floor" "${t[$((i + 1))]}" "${t[0]}" "${names[$i]##*|}"
done
# For scale, in rounds of their own: a process run after grep finds memory
# slower to get, which would tilt the figures above.
alternate 9 "$floor" "wc -l $work/text256.txt" "grep -c the $work/text256.txt | cat"
scale "the load floor / wc -l, for scale" "${t[0]}" "${t[1]}"
scale "grep -c the / the load floor, for scale" "${t[2]}" "${t[0]}"

for b in "${builds[@]}"; do
  alternate 9 "${b#*=} < $work/aa" "${b#*=} < $work/a99" "${b#*=} < $work/a49ba49"
  check "${b%%=*}, 99 'a' / \"aa\" in 64 MiB of 'a'" "${t[1]}" "${t[0]}" 1.5
  check "${b%%=*}, 49 'a', 'b', 49 'a' / \"aa\" in 64 MiB of 'a'" "${t[2]}" "${t[0]}" 1.5
  alternate 9 "${b#*=} < $work/ab" "${b#*=} < $work/late-mismatch"
  check "${b%%=*}, a late mismatch / \"ab\" in 64 MiB of \"ab\"" "${t[1]}" "${t[0]}" 8
done

file_kib=$(($(stat -c %s "$work/text256.txt") / 1024))
for input in the the-cr; do
  # time's status is the program's, so a failing run ends this one.
  /usr/bin/time -f %M -o "$work/peak" build/bin/txtsearch <"$work/$input" >/dev/null
  peak_kib=$(tail -n 1 "$work/peak")
  check "x86-64 peak memory above the file's size, MiB ($input)" $((peak_kib - file_kib)) 1024 8
done

build/bench/txtsearch_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$work/bench.csv"
median() { grep "\"$1_median\"" "$work/bench.csv" | cut -d, -f3; }
scale "fold alone / memcpy, lines of varying length" \
  "$(median 'BM_fold<fold_line_ends>')" "$(median BM_memcpy_baseline)"
scale "count \"the\" alone / memchr" "$(median BM_count_the)" "$(median BM_memchr_baseline)"

# The web page in each browser engine installed (Chromium, Firefox ESR,
# WebKitGTK's MiniBrowser) against the native build, on 64 MiB of the same
# kind of text, and its peak memory on 1.5 GiB: reported beside their goals
# in docs/speed.md (bench/web.js).
if ninja -C build -t targets all 2>/dev/null | grep '^programs-web:' >/dev/null &&
  [ -d web/tests/node_modules/playwright-core ]; then
  cmake --build --preset default --target programs-web >/dev/null
  build/bench/make_text 64 >"$work/text64.txt"
  build/bench/make_text 1536 >"$work/text1536.txt"
  for engine in chromium firefox webkit; do
    case $engine in
      chromium) have=$(command -v chromium || true) ;;
      firefox) have=$(command -v firefox-esr || command -v firefox || true) ;;
      webkit) have=$(command -v WebKitWebDriver || true) ;;
    esac
    if [ -z "$have" ]; then
      echo "bench: no $engine installed, the page not measured there" >&2
      continue
    fi
    BYTEVIEW_ENGINE=$engine node bench/web.js build/web/web/index.html build/bin/txtsearch "$work/text64.txt" 9
    BYTEVIEW_ENGINE=$engine node bench/web.js --peak build/web/web/index.html "$work/text1536.txt"
  done
  rm -f "$work/text1536.txt"
else
  echo "bench: no web page build or no playwright-core (npm ci --prefix web/tests), not measured" >&2
fi
exit $verdict
