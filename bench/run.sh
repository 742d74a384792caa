#!/usr/bin/env bash
# Measures txtsearch against baselines taken in the same run and checks the
# goals. Every figure is a ratio, so the machine's own speed cancels out.
#
#   bash bench/run.sh            (needs hyperfine and /usr/bin/time: Debian's hyperfine and time)
#
# Whole program, with hyperfine:
#   256 MiB of English-like text with CR LF line ends, searching "the",
#     against wc -l on the same file: at most 3.5; grep -c shown for scale;
#   the same on 64 MiB, to show the time grows linearly with the file;
#   99 'a' searched in 64 MiB of 'a', against "aa" on the same file: at most 1.5.
# Peak memory, with /usr/bin/time: at most the file's size plus 8 MiB.
# In process, with Google Benchmark: the fold against memcpy of the same
# buffer (at most 2), the count against memchr.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (Debian: apt-get install hyperfine time)" >&2; exit 2; }
done

cmake --preset default >/dev/null
cmake --build --preset default --target txtsearch make_text txtsearch_bench >/dev/null
bin=build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build/bench/make_text 256 >"$work/text256.txt"
build/bench/make_text 64 >"$work/text64.txt"
build/bench/make_text 64 --repeat a >"$work/a64.txt"
printf '%s\nthe\n' "$work/text256.txt" >"$work/the256"
printf '%s\nthe\n' "$work/text64.txt" >"$work/the64"
printf '%s\naa\n' "$work/a64.txt" >"$work/aa"
printf '%s\n%s\n' "$work/a64.txt" "$(printf 'a%.0s' $(seq 99))" >"$work/a99"

# Mean seconds of each command, in the order given, from one hyperfine run.
means() {
  hyperfine --style none --warmup 3 --runs "$runs" --export-csv "$work/times.csv" "$@" >/dev/null 2>&1
  tail -n +2 "$work/times.csv" | cut -d, -f2
}

verdict=0
check() { # name ratio limit
  if awk -v r="$2" -v l="$3" 'BEGIN { exit !(r <= l) }'; then
    printf '%-58s %6.2f  (goal: at most %s) ok\n' "$1" "$2" "$3"
  else
    printf '%-58s %6.2f  (goal: at most %s) MISSED\n' "$1" "$2" "$3"
    verdict=1
  fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }

runs=15
mapfile -t t < <(means "wc -l $work/text256.txt" "$bin/txtsearch < $work/the256" \
  "grep -c the $work/text256.txt | cat" "wc -l $work/text64.txt" "$bin/txtsearch < $work/the64")
echo "wc -l 256 MiB: ${t[0]} s; txtsearch: ${t[1]} s; grep -c: ${t[2]} s"
check "txtsearch \"the\" in 256 MiB CR LF / wc -l" "$(ratio "${t[1]}" "${t[0]}")" 3.5
printf '%-58s %6.2f\n' "grep -c the / txtsearch, for scale (grep writes to a pipe)" "$(ratio "${t[2]}" "${t[1]}")"
check "txtsearch 256 MiB / (4 x txtsearch 64 MiB): linear growth" \
  "$(ratio "${t[1]}" "$(awk -v x="${t[4]}" 'BEGIN { print 4 * x }')")" 1.25

mapfile -t t < <(means "$bin/txtsearch < $work/aa" "$bin/txtsearch < $work/a99")
check "txtsearch 99 'a' / \"aa\" in 64 MiB of 'a'" "$(ratio "${t[1]}" "${t[0]}")" 1.5

peak_kib=$(/usr/bin/time -f %M "$bin/txtsearch" <"$work/the256" 2>&1 >/dev/null | tail -n 1)
file_kib=$(($(stat -c %s "$work/text256.txt") / 1024))
echo "peak memory: ${peak_kib} KiB for a file of ${file_kib} KiB"
check "peak memory above the file's size, MiB" "$(ratio $((peak_kib - file_kib)) 1024)" 8

build/bench/txtsearch_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$work/bench.csv"
median() { grep "\"$1_median\"" "$work/bench.csv" | cut -d, -f3; }
check "fold / memcpy, CR LF every ~60 bytes" \
  "$(ratio "$(median 'BM_fold<fold_line_ends>')" "$(median BM_memcpy_baseline)")" 2
printf '%-58s %6.2f\n' "count \"the\" / memchr" \
  "$(ratio "$(median BM_count_the)" "$(median BM_memchr_baseline)")"
exit $verdict
