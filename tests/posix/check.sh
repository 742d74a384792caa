#!/usr/bin/env bash
# What a build on macOS or FreeBSD would meet, checked on Linux: the programs
# and their tests built with __linux__ left undefined, so that nothing only
# Linux has is used outside its guard, and run; the programs built once more
# for plain POSIX (no GNU or Linux extension declared), and the same
# end-to-end cases run against them; and the release build configured with
# a linker that rejects -z, as Apple's does, which must leave the flag out
# and still link. Takes the folder to build in.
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
cmake --build "$work/posix" --target bitcalc memlayout txtsearch >"$work/posix.log" 2>&1 ||
  { cat "$work/posix.log"; fail "the plain POSIX build failed"; }
"$work/not-linux/tests/e2e" --e2e-bin-dir="$work/posix/bin" >"$work/posix-e2e.log" 2>&1 ||
  { grep -A 12 'FAILED\|Failure' "$work/posix-e2e.log" | head -n 80; fail "the plain POSIX programs failed a case"; }
grep "^\[  PASSED  \]" "$work/posix-e2e.log"

# A linker that rejects -z, as Apple's does: every other link goes through.
wrapper=$work/ld-without-z
cat >"$wrapper" <<'WRAPPER'
#!/bin/sh
for arg; do
  [ "$arg" = "-z" ] && { echo "ld: unknown option: -z" >&2; exit 1; }
done
exec ld "$@"
WRAPPER
chmod +x "$wrapper"
cmake --preset package -B "$work/package" -DCMAKE_CXX_COMPILER=clang++-14 \
  "-DCMAKE_EXE_LINKER_FLAGS=--ld-path=$wrapper" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$work/package.log" ||
  { cat "$work/package.log"; fail "configuring the release build failed"; }
if grep -q -- '-z,relro' "$work/package/build.ninja"; then
  fail "the release build gives -z to a linker that rejects it"
fi
cmake --build "$work/package" --target bitcalc memlayout txtsearch >>"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; fail "the release build does not link without -z"; }
printf '240 ^ 15\n' | "$work/package/bin/bitcalc" | grep -qxF "00000000 11111111" ||
  fail "the release build's bitcalc gives no result"
echo "posix: not Linux, plain POSIX and a linker without -z: all pass"
