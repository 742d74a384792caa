#!/usr/bin/env bash
# Checks the release packages in build-package/packages as a user gets them:
# each is unpacked into an empty folder, each program in it runs one
# dialogue (the .exe files under Wine, piped and, through the end-to-end
# runner's console cases, in a console window of their own and in one a
# shell shares), and lintian looks at the .deb.
#   bash packaging/check.sh    after: cmake --workflow --preset package, and
#                              the test build (cmake --workflow --preset default)
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(byteview VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
packages=$PWD/build-package/packages
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# expect <what> <text> <pattern>: the text holds the line pattern.
expect() {
  if printf '%s\n' "$2" | tr -d '\r' | grep -qxF -- "$3"; then
    echo "ok   $1"
  else
    echo "FAIL $1: no line '$3' in:" >&2
    printf '%s\n' "$2" >&2
    failed=1
  fi
}

# dialogues <folder> [launcher]: one run of each program found in folder.
dialogues() {
  local dir=$1 run=${2:-}
  local suffix=""
  [ -e "$dir/bitcalc.exe" ] && suffix=.exe
  expect "bitcalc in $dir" "$(printf '240 ^ 15\n' | $run "$dir/bitcalc$suffix")" \
    "00000000 11111111"
  expect "memlayout in $dir" "$($run "$dir/memlayout$suffix")" "Size of name: 17"
  (cd "$scratch" && printf 'the cat\r\nthe hat\r\n' >notes.txt)
  expect "txtsearch in $dir" "$(cd "$scratch" && printf 'notes.txt\nthe\n' | $run "$dir/txtsearch$suffix")" \
    "Enter filename: Enter string to search: Occurrences of 'the': 2"
}

tgz=$packages/byteview-$version-linux-$(uname -m).tar.gz
deb=$(ls "$packages"/byteview_"$version"_*.deb)
zip=$packages/byteview-$version-windows-x86.zip
for package in "$tgz" "$deb" "$zip"; do
  [ -f "$package" ] || { echo "FAIL: $package was not made" >&2; exit 1; }
done

mkdir "$scratch/tgz" && tar -xzf "$tgz" -C "$scratch/tgz"
top=$scratch/tgz/byteview-$version-linux-$(uname -m)
dialogues "$top/bin"
expect "tar.gz manual page" "$(zcat "$top/share/man/man1/txtsearch.1.gz" | head -n 1)" \
  ".TH TXTSEARCH 1 \"December 2026\" \"byteview $version\" \"User Commands\""

mkdir "$scratch/deb" && dpkg-deb -x "$deb" "$scratch/deb"
dialogues "$scratch/deb/usr/bin"
if lintian --fail-on error "$deb" 2>/dev/null; then
  echo "ok   lintian finds no error in $(basename "$deb")"
else
  echo "FAIL lintian finds errors in $(basename "$deb")" >&2
  failed=1
fi

mkdir "$scratch/zip" && (cd "$scratch/zip" && unzip -q "$zip")
windows=$scratch/zip/byteview-$version-windows-x86
dialogues "$windows" wine
e2e=$PWD/build/tests/e2e
if [ -x "$e2e" ]; then
  if E2E_BIN_DIR=$windows E2E_TARGET=windows-x86 E2E_LAUNCHER=wine \
    "$e2e" --gtest_filter='Console/*:*AtAConsole*' --gtest_brief=1 >"$scratch/console.log" 2>&1; then
    echo "ok   the .exe files at a console: the window of their own waits for Enter"
  else
    cat "$scratch/console.log" >&2
    echo "FAIL the .exe files at a console" >&2
    failed=1
  fi
else
  echo "FAIL no $e2e for the console runs: run cmake --workflow --preset default first" >&2
  failed=1
fi
for text in README.txt LICENSE.txt; do
  if LC_ALL=C grep -q '[^ -~'$'\r'']' "$windows/$text"; then
    echo "FAIL $text holds other characters than printable ASCII, which a console's type garbles" >&2
    failed=1
  fi
  if grep -q $'\r$' "$windows/$text" && ! grep -qv $'\r$' "$windows/$text"; then
    echo "ok   $text has CR LF line ends"
  else
    echo "FAIL $text does not have CR LF line ends" >&2
    failed=1
  fi
done
exit $failed
