#!/usr/bin/env bash
# What a build on macOS or FreeBSD would meet, checked on Linux: the programs
# and their tests built with __linux__ left undefined, so that nothing only
# Linux has is used outside its guard, and run; the programs built once more
# for plain POSIX (no GNU or Linux extension declared), and the same
# end-to-end cases run against them; and the release build configured with
# a linker that rejects -z and -s, as Apple's does, which must leave both
# out and still link. Takes the folder to build in.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=${1:?the folder to build in}
fail() { echo "posix: $*" >&2; exit 1; }

# Not Linux: the tests too. libstdc++ itself needs GNU's extensions, so they
# stay declared here.
cmake -S . -B "$work/not-linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBYTEVIEW_OTHER_TARGETS=OFF -DBYTEVIEW_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-U__linux__" >/dev/null
cmake --build "$work/not-linux" >"$work/not-linux.log" 2>&1 || { cat "$work/not-linux.log"; fail "the build failed"; }
(cd "$work/not-linux" && ctest -j8 --output-on-failure >"$work/not-linux-tests.log") ||
  { tail -n 40 "$work/not-linux-tests.log"; fail "the tests failed"; }
grep "tests passed" "$work/not-linux-tests.log"

# Plain POSIX: the three programs alone, checked by the same cases.
cmake -S . -B "$work/posix" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBYTEVIEW_TESTS=OFF -DBYTEVIEW_OTHER_TARGETS=OFF \
  -DBYTEVIEW_BENCH=OFF "-DCMAKE_CXX_FLAGS=-U__linux__ -U_GNU_SOURCE -D_POSIX_C_SOURCE=200809L" >/dev/null
cmake --build "$work/posix" --target bitcalc memlayout txtsearch structlayout >"$work/posix.log" 2>&1 ||
  { cat "$work/posix.log"; fail "the plain POSIX build failed"; }
"$work/not-linux/tests/e2e" --e2e-bin-dir="$work/posix/bin" >"$work/posix-e2e.log" 2>&1 ||
  { grep -A 12 'FAILED\|Failure' "$work/posix-e2e.log" | head -n 80; fail "the plain POSIX programs failed a case"; }
grep "^\[  PASSED  \]" "$work/posix-e2e.log"

# What reaches the linker, logged by a stand-in for ld, one line per link:
# each argument as given, separated by blanks. With reject set, it refuses
# -z and -s, as Apple's linker does, and passes every other link through.
linker_stand_in() {
  local stand_in=$1 log=$2 reject=$3
  cat >"$stand_in" <<STAND_IN
#!/bin/sh
printf '%s\\n' "\$*" >>"$log"
for arg; do
  case "$reject:\$arg" in
    yes:-z | yes:-s) echo "ld: unknown option: \$arg" >&2; exit 1 ;;
  esac
done
exec ld "\$@"
STAND_IN
  chmod +x "$stand_in"
}

# release_build <name> <reject>: the release build's programs linked through
# the stand-in; prints the arguments of bitcalc's own link.
release_build() {
  local name=$1 reject=$2
  local dir=$work/$name stand_in=$work/$name-ld log=$work/$name-ld.log
  mkdir -p "$work" && rm -f "$log"
  linker_stand_in "$stand_in" "$log" "$reject"
  cmake --preset package -B "$dir" -DCMAKE_CXX_COMPILER=clang++-14 \
    "-DCMAKE_EXE_LINKER_FLAGS=--ld-path=$stand_in" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$dir.log" ||
    { cat "$dir.log" >&2; fail "configuring the release build ($name) failed"; }
  cmake --build "$dir" --target bitcalc memlayout txtsearch structlayout >>"$dir.log" 2>&1 ||
    { cat "$dir.log" >&2; fail "the release build ($name) does not link"; }
  printf '240 ^ 15\n' | "$dir/bin/bitcalc" | grep -qxF "00000000 11111111" ||
    fail "the release build's bitcalc ($name) gives no result"
  grep -E -- '-o [^ ]*bin/bitcalc( |$)' "$log" || fail "no link of bitcalc in $log"
}

# has <arguments> <words...>: the arguments hold the words one after the other.
has() {
  local arguments=$1
  shift
  printf ' %s \n' "$arguments" | grep -qF -- " $* "
}

# A linker that takes everything gets the hardening and the strip, so the
# log shows them where they are given; one that rejects -z and -s, as
# Apple's does, gets neither, and the programs still link.
linked=$(release_build package-ld no)
for flags in "-z relro" "-z now" "-s"; do
  has "$linked" $flags || fail "the release build does not give $flags to a linker that takes it"
done
linked=$(release_build package-ld-without-z-s yes)
for flag in -z -s; do
  if has "$linked" $flag; then
    fail "the release build gives $flag to a linker that rejects it"
  fi
done
echo "posix: not Linux, plain POSIX and a linker without -z or -s: all pass"
