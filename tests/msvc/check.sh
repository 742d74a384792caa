#!/usr/bin/env bash
# Compiles the programs, the layout engine, memlayout-layout and the in-process tests'
# sources as Visual Studio's x86 and x64 compilers would see them, as closely as
# Debian allows: clang in cl's mode with Wine's Windows headers, which
# define the SDK's min and max macros (see msvc-mode.cmake). CMake configures it as MSVC, so the build's
# MSVC branches give the flags. Objects only: nothing is linked or run.
# Needs clang-14, lld-14, llvm-14, libc++-14-dev, libc++abi-14-dev,
# libwine-dev and GoogleTest's source (libgtest-dev).
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# clang takes cl's options when it is started as clang-cl.
ln -s "$(readlink -f "$(command -v clang-14)")" "$work/clang-cl"
fail() { echo "msvc-mode ($target): $*" >&2; exit 1; }

# Each target: its triple, its pointer width and the macro cl defines for it.
for row in "i686-pc-windows-msvc 32 _M_IX86" "x86_64-pc-windows-msvc 64 _M_X64"; do
  read -r target bits macro <<<"$row"
  build=$work/build-$bits
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=tests/msvc/msvc-mode.cmake \
    -DBYTEVIEW_CLANG_CL="$work/clang-cl" -DBYTEVIEW_MSVC_TARGET="$target" -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DBYTEVIEW_MSVC_MODE_CHECK=ON -DBYTEVIEW_TESTS=OFF -DBYTEVIEW_OTHER_TARGETS=OFF -DBYTEVIEW_BENCH=OFF \
    >"$work/configure.log" || { cat "$work/configure.log"; fail "configuring failed"; }
  grep -q 'MSVC-like command-line' "$work/configure.log" || fail "CMake did not take the compiler for MSVC"

  # What the compiler stands for: cl's macros, not GCC's, and <windows.h>
  # with the SDK's min and max; seen through bitcalc's own compile command.
  printf '#include <windows.h>\n' >"$work/probe.cpp"
  compile=$(ninja -C "$build" -t commands bitcalc/CMakeFiles/bitcalc.dir/bitcalc.cpp.obj | tail -n 1)
  compile=${compile%% /showIncludes*}
  $compile /E /clang:-dM "$work/probe.cpp" >"$work/macros" || fail "the probe does not compile"
  grep -q '^#define _MSC_VER ' "$work/macros" || fail "_MSC_VER is not defined"
  grep -q "^#define $macro " "$work/macros" || fail "$macro is not defined"
  ! grep -q '^#define __GNUC__ ' "$work/macros" || fail "__GNUC__ is defined"
  grep -q '^#define max(' "$work/macros" || fail "<windows.h> defines no max macro"

  # cl's warning level and, for x86, the large-address-aware link, and no GCC flag.
  ninja -C "$build" -t commands bitcalc memlayout txtsearch >"$work/commands"
  grep -q ' /W4 ' "$work/commands" || fail "the programs are not compiled at /W4"
  if [ "$bits" = 32 ]; then
    grep -q '/LARGEADDRESSAWARE' "$work/commands" || fail "the programs are not linked large-address-aware"
  fi
  ! grep -qE ' -W(all|extra|pedantic|no-unused-function)\b| -Wl,' "$work/commands" ||
    fail "GCC's flags are given to cl: $(grep -oE ' -W(all|extra|pedantic)| -Wl,[^ ]*' "$work/commands" | sort -u | tr '\n' ' ')"
  ninja -C "$build" -t commands bitcalc_test_objects | grep -q '/wd4505' ||
    fail "the tests' sources are not compiled with C4505 off"

  objects=()
  for program in bitcalc memlayout txtsearch; do
    objects+=("$program/CMakeFiles/$program.dir/$program.cpp.obj" "${program}_test_objects")
  done
  objects+=(memlayout/CMakeFiles/memlayout-layout.dir/describe_layout.cpp.obj
    structlayout/CMakeFiles/structlayout.dir/structlayout.cpp.obj)
  for source in parse abi lay_out rules_itanium rules_windows everywhere; do
    objects+=("layout/CMakeFiles/byteview_layout.dir/$source.cpp.obj")
  done
  if ! ninja -C "$build" "${objects[@]}" >"$work/build.log" 2>&1; then
    grep -E 'error|FAILED' "$work/build.log" >&2
    fail "compiling failed"
  fi
  if grep 'warning' "$work/build.log" >&2; then
    fail "compiling gave the warnings above"
  fi
  echo "msvc-mode ($target): the programs, the layout engine, memlayout-layout and the in-process tests' sources compile as MSVC, at /W4, without a warning"
done
