#!/usr/bin/env bash
# Measures txtsearch, on every build this machine runs natively, against
# baselines taken in the same run, and checks the goals. Every figure is a
# ratio, so the machine's own speed cancels out.
#
#   bash bench/run.sh     (Debian: hyperfine time libbenchmark-dev, and
#                          g++-i686-linux-gnu for the 32-bit x86 build)
#
# Builds measured: x86-64 (the default build), 32-bit x86 with the
# compiler's default flags (build/linux-x86-32), and the portable kernel
# alone (TXTSEARCH_PORTABLE), which is what processors with no vector kernel
# here run.
#
# Whole program, with hyperfine, on 256 MiB of English-like text with CR LF
# line ends of varying length, against wc -l on the same file:
#   "the" on each build: at most 1.8 (x86-64), 2.2 (32-bit x86), 5 (portable);
#   "the" and a CR (the route that folds) on x86-64: at most 3;
#   grep -c the, for scale.
# 99 'a' against "aa" in 64 MiB of 'a', on each build: at most 1.5.
# Peak memory, with /usr/bin/time: at most the file's size plus 8 MiB.
# In process, with Google Benchmark: the fold against memcpy of the same
# buffer, the count against memchr.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (Debian: apt-get install hyperfine time)" >&2; exit 2; }
done

cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
cmake --build --preset default --target make_text txtsearch_bench txtsearch_portable >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

builds=("x86-64=build/bin/txtsearch")
if [ -x build/linux-x86-32/bin/txtsearch ]; then
  builds+=("32-bit-x86=build/linux-x86-32/bin/txtsearch")
else
  echo "bench: no 32-bit x86 build (Debian: apt-get install g++-i686-linux-gnu), not measured" >&2
fi
builds+=("portable=build/bench/txtsearch_portable")
goal_of() { case $1 in x86-64) echo 1.8 ;; 32-bit-x86) echo 2.2 ;; *) echo 5 ;; esac; }

build/bench/make_text 256 >"$work/text256.txt"
build/bench/make_text 64 --repeat a >"$work/a64.txt"
printf '%s\nthe\n' "$work/text256.txt" >"$work/the"
printf '%s\nthe\r\n' "$work/text256.txt" >"$work/the-cr"
printf '%s\naa\n' "$work/a64.txt" >"$work/aa"
printf '%s\n%s\n' "$work/a64.txt" "$(printf 'a%.0s' $(seq 99))" >"$work/a99"

# Mean seconds of each command, in the order given, from one hyperfine run.
means() {
  hyperfine --style none --warmup 2 --runs "$runs" --export-csv "$work/times.csv" "$@" >/dev/null 2>&1
  tail -n +2 "$work/times.csv" | cut -d, -f2
}

verdict=0
check() { # name ratio limit
  if awk -v r="$2" -v l="$3" 'BEGIN { exit !(r <= l) }'; then
    printf '%-62s %6.2f  (goal: at most %s) ok\n' "$1" "$2" "$3"
  else
    printf '%-62s %6.2f  (goal: at most %s) MISSED\n' "$1" "$2" "$3"
    verdict=1
  fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }

runs=10
commands=("wc -l $work/text256.txt" "grep -c the $work/text256.txt | cat"
  "build/bin/txtsearch < $work/the-cr")
for b in "${builds[@]}"; do commands+=("${b#*=} < $work/the"); done
mapfile -t t < <(means "${commands[@]}")
echo "wc -l on 256 MiB: ${t[0]} s"
printf '%-62s %6.2f\n' "grep -c the / wc -l, for scale" "$(ratio "${t[1]}" "${t[0]}")"
check "x86-64, \"the\" and a CR (folds) / wc -l" "$(ratio "${t[2]}" "${t[0]}")" 3
i=3
for b in "${builds[@]}"; do
  check "${b%%=*}, \"the\" in 256 MiB CR LF text / wc -l" "$(ratio "${t[$i]}" "${t[0]}")" "$(goal_of "${b%%=*}")"
  i=$((i + 1))
done

for b in "${builds[@]}"; do
  mapfile -t t < <(means "${b#*=} < $work/aa" "${b#*=} < $work/a99")
  check "${b%%=*}, 99 'a' / \"aa\" in 64 MiB of 'a'" "$(ratio "${t[1]}" "${t[0]}")" 1.5
done

file_kib=$(($(stat -c %s "$work/text256.txt") / 1024))
for input in the the-cr; do
  peak_kib=$(/usr/bin/time -f %M build/bin/txtsearch <"$work/$input" 2>&1 >/dev/null | tail -n 1)
  check "x86-64 peak memory above the file's size, MiB ($input)" "$(ratio $((peak_kib - file_kib)) 1024)" 8
done

build/bench/txtsearch_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$work/bench.csv"
median() { grep "\"$1_median\"" "$work/bench.csv" | cut -d, -f3; }
printf '%-62s %6.2f\n' "fold alone / memcpy, lines of varying length" \
  "$(ratio "$(median 'BM_fold<fold_line_ends>')" "$(median BM_memcpy_baseline)")"
printf '%-62s %6.2f\n' "count \"the\" alone / memchr" \
  "$(ratio "$(median BM_count_the)" "$(median BM_memchr_baseline)")"
exit $verdict
