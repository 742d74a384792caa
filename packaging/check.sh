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
release_date=$(sed -n 's/^set(BYTEVIEW_RELEASE_DATE \([0-9-]*\))/\1/p' CMakeLists.txt)
release_month=$(LC_ALL=C date -u -d "$release_date" '+%B %Y')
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

# run_one <what> <input> <line> <command...>: the command, run in the
# scratch folder on input, writes the line and ends with status 0.
run_one() {
  local what=$1 input=$2 line=$3 out status=0
  shift 3
  out=$(cd "$scratch" && printf '%b' "$input" | "$@") || status=$?
  expect "$what" "$out" "$line"
  expect "$what: exit status" "$status" "0"
}

# dialogues <folder> [launcher]: one run of each program found in folder.
dialogues() {
  local dir=$1 run=${2:-}
  local suffix=""
  [ -e "$dir/bitcalc.exe" ] && suffix=.exe
  (cd "$scratch" && printf 'the cat\r\nthe hat\r\n' >notes.txt)
  run_one "bitcalc in $dir" '240 ^ 15\n' "00000000 11111111" $run "$dir/bitcalc$suffix"
  run_one "memlayout in $dir" '' "Size of name: 17" $run "$dir/memlayout$suffix"
  run_one "txtsearch in $dir" 'notes.txt\nthe\n' \
    "Enter filename: Enter string to search: Occurrences of 'the': 2" $run "$dir/txtsearch$suffix"
  if [ -e "$dir/structlayout$suffix" ]; then
    run_one "structlayout in $dir" 'struct S { char c; double d; };' \
      "       1      7         gap: d (double) is aligned to 8 bytes" $run "$dir/structlayout$suffix"
  else
    echo "FAIL: no structlayout in $dir" >&2
    failed=1
  fi
}

tgz=$packages/byteview-$version-linux-$(uname -m).tar.gz
deb=$(ls "$packages"/byteview_"$version"_*.deb 2>/dev/null | head -n 1 || true)
deb=${deb:-$packages/byteview_${version}_*.deb}
zip=$packages/byteview-$version-windows-x86.zip
web=$packages/byteview-$version-web.zip
for package in "$tgz" "$deb" "$zip" "$web"; do
  [ -f "$package" ] || { echo "FAIL: $package was not made" >&2; exit 1; }
done

expect "packages/ holds the four packages and SHA256SUMS alone" "$(ls -A "$packages" | tr '\n' ' ')" \
  "SHA256SUMS $(basename "$tgz") $(basename "$web") $(basename "$zip") $(basename "$deb") "
expect "SHA256SUMS names every package in packages/ and nothing else" \
  "$(awk '{print $2}' "$packages/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')" \
  "$(ls -A "$packages" | grep -vx SHA256SUMS | LC_ALL=C sort | tr '\n' ' ')"
if (cd "$packages" && sha256sum -c --quiet SHA256SUMS); then
  echo "ok   sha256sum -c SHA256SUMS"
else
  echo "FAIL sha256sum -c SHA256SUMS" >&2
  failed=1
fi

# Every member of every package, and of the .deb's own archives: owned by
# root, a folder or a program 0755 and the rest 0644, and of the source's
# time, the one the build gave CPack (a zip's to its 2 seconds, an odd
# second rounded up, as Info-ZIP writes the UTC time it was given).
epoch=$(sed -n 's/^set(CPACK_BYTEVIEW_SOURCE_DATE_EPOCH "\([0-9]*\)")$/\1/p' build-package/CPackConfig.cmake)
[ -n "$epoch" ] || { echo "FAIL no source time in build-package/CPackConfig.cmake" >&2; exit 1; }
tar_time=$(date -u -d "@$epoch" '+%Y-%m-%dT%H:%M:%S')
zip_time=$(date -u -d "@$((epoch + epoch % 2))" '+%Y%m%d.%H%M%S')
# A tar archive's members, one "<mode> <owner> <time> <name>" line each.
tar_members() { TZ=UTC tar -tv --full-time --numeric-owner | awk '{print $1, $2, $4 "T" $5, $6}'; }
# A zip's, the owner left as root's: a zip holds none.
zip_members() { unzip -Z -T "$1" | awk 'NR > 1 && /^[-d]/ {print $1, "0/0", $7, $8}'; }
# check_members <what> <time>: reads the member lines and says each one of
# another owner, mode or time.
check_members() {
  local what=$1 time=$2 wrong
  wrong=$(awk -v time="$time" '{
    want = $1 ~ /^d/ ? "drwxr-xr-x" : ($4 ~ /(^|\/)bin\/[^\/]+$|\.exe$/ ? "-rwxr-xr-x" : "-rw-r--r--")
    if ($1 != want || $2 != "0/0" || $3 != time) print "  " $4 ": " $1 " " $2 " " $3 ", not " want " 0/0 " time
    count++
  } END { if (count == 0) print "  no members" }')
  if [ -z "$wrong" ]; then
    echo "ok   $what: every member root's, 0755 or 0644 by its kind, of the source's time"
  else
    echo "FAIL $what:" >&2
    printf '%s\n' "$wrong" >&2
    failed=1
  fi
}
check_members "tar.gz members" "$tar_time" < <(gzip -dc "$tgz" | tar_members)
check_members "zip members" "$zip_time" < <(zip_members "$zip")
check_members "web zip members" "$zip_time" < <(zip_members "$web")
check_members ".deb's data.tar.gz members" "$tar_time" < <(dpkg-deb --fsys-tarfile "$deb" | tar_members)
check_members ".deb's control.tar.gz members" "$tar_time" < <(dpkg-deb --ctrl-tarfile "$deb" | tar_members)
expect ".deb members' modes" "$(ar tv "$deb" | awk '{print $1 " " $2}' | sort -u | tr '\n' ' ')" "rw-r--r-- 0/0 "

mkdir "$scratch/tgz" && tar -xzf "$tgz" -C "$scratch/tgz"
top=$scratch/tgz/byteview-$version-linux-$(uname -m)
expect "tar.gz top" "$(ls -A "$top" | tr '\n' ' ')" "LICENSE README bin share "
dialogues "$top/bin"
# The programs need no library of the system's, as the README says, and the
# README names only what the tarball holds.
for program in "$top"/bin/*; do
  needs=$(readelf --dyn-syms -W "$program" 2>/dev/null | { grep -o 'GLIBC_[0-9.]*' || true; } | sort -uV | tail -n 1)
  interpreter=$(readelf -l -W "$program" | { grep -c 'Requesting program interpreter' || true; })
  expect "$(basename "$program") in the tar.gz is static" "${needs:-no glibc} $interpreter" "no glibc 0"
done
expect "tar.gz README says the programs are static" \
  "$(grep -o 'The programs are linked statically' "$top/README")" "The programs are linked statically"
for path in $(grep -oE '(bin|share)/[A-Za-z0-9_./-]*[A-Za-z0-9_]|LICENSE' "$top/README" | sort -u); do
  if [ -e "$top/$path" ]; then
    echo "ok   the tar.gz README's $path is in the tar.gz"
  else
    echo "FAIL the tar.gz README names $path, which the tar.gz does not hold" >&2
    failed=1
  fi
done
expect "tar.gz manual page" "$(zcat "$top/share/man/man1/txtsearch.1.gz" | head -n 1)" \
  ".TH TXTSEARCH 1 \"$release_month\" \"byteview $version\" \"User Commands\""
# Each page as man shows it in a terminal of 80 columns: no line wider, and
# a SEE ALSO naming the other two.
for page in "$top"/share/man/man1/*.1.gz; do
  name=$(basename "$page" .1.gz)
  if ! shown=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>"$scratch/man.err"); then
    echo "FAIL man -l $page: $(cat "$scratch/man.err")" >&2
    failed=1
  fi
  width=$(printf '%s\n' "$shown" | wc -L)
  if [ "$width" -le 80 ]; then
    echo "ok   $name page fits 80 columns"
  else
    echo "FAIL $name page has a line of $width columns at 80:" >&2
    printf '%s\n' "$shown" | awk 'length > 80' >&2
    failed=1
  fi
  others=$(printf 'bitcalc(1), memlayout(1), structlayout(1), txtsearch(1)' | sed "s/$name(1), //; s/, $name(1)//")
  expect "$name page SEE ALSO" "$(printf '%s\n' "$shown" | sed -n '/^SEE ALSO/{n;p}' | sed 's/^ *//')" "$others"
done

expect "docs/packaging.md's Depends line is the .deb's" \
  "$(grep -o 'Depends: [^`]*' docs/packaging.md | head -n 1)" "Depends: $(dpkg-deb -f "$deb" Depends)"
mkdir "$scratch/deb" && dpkg-deb -x "$deb" "$scratch/deb"
dialogues "$scratch/deb/usr/bin"
# lintian as root says so first; that line aside it must say nothing at all.
tags=$(lintian -I --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if [ -z "$tags" ]; then
  echo "ok   lintian -I --pedantic reports no tag for $(basename "$deb")"
else
  echo "FAIL lintian -I --pedantic reports for $(basename "$deb"):" >&2
  printf '%s\n' "$tags" >&2
  failed=1
fi
expect "Debian changelog" "$(zcat "$scratch/deb/usr/share/doc/byteview/changelog.gz" | head -n 1)" \
  "byteview ($version) unstable; urgency=medium"

mkdir "$scratch/zip" && (cd "$scratch/zip" && unzip -q "$zip")
windows=$scratch/zip/byteview-$version-windows-x86
dialogues "$windows" wine
cp "$windows/notes.txt" "$scratch/notes.txt"
run_one "the zip's notes.txt as README.txt's example counts it" 'notes.txt\nana\n' \
  "Enter filename: Enter string to search: Occurrences of 'ana': 3" wine "$windows/txtsearch.exe"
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
# The web page as unpacked, opened from disk in headless Chromium: one
# dialogue of each program, nothing fetched.
mkdir "$scratch/web" && (cd "$scratch/web" && unzip -q "$web")
page=$scratch/web/byteview-$version-web/index.html
expect "web zip top" "$(ls -A "$(dirname "$page")" | tr '\n' ' ')" "LICENSE.txt README.txt index.html "
if [ -d web/tests/node_modules/playwright-core ] && BYTEVIEW_PAGE=$page \
  node --test --test-concurrency=1 --test-name-pattern='from disk|byte map|grid|flagged' \
    web/tests/page-tests.js web/tests/map-tests.js web/tests/bitcalc-tests.js web/tests/reads-tests.js >"$scratch/web.log" 2>&1; then
  echo "ok   the web zip's page runs a dialogue of each program, from disk and served, and explains memlayout's and bitcalc's output"
else
  cat "$scratch/web.log" >&2 || true
  echo "FAIL the web zip's page (needs node, chromium and npm ci --prefix web/tests)" >&2
  failed=1
fi
for text in "$windows/README.txt" "$windows/LICENSE.txt" "$(dirname "$page")/README.txt" \
  "$(dirname "$page")/LICENSE.txt"; do
  name=${text#"$scratch"/}
  if LC_ALL=C grep -q '[^ -~'$'\r'']' "$text"; then
    echo "FAIL $name holds other characters than printable ASCII, which a console's type garbles" >&2
    failed=1
  fi
  if grep -q $'\r$' "$text" && ! grep -qv $'\r$' "$text"; then
    echo "ok   $name has CR LF line ends"
  else
    echo "FAIL $name does not have CR LF line ends" >&2
    failed=1
  fi
done
exit $failed
