#!/usr/bin/env bash
# Builds the release packages twice from the commit checked out here, in two
# clones at different paths, and compares them byte for byte: the second
# clone is made and built later, with umask 0077, another time zone and
# locale and, when this runs as root, as the user nobody. Both must give the
# same SHA256SUMS and the same bytes; on a difference it names the package
# and the first member that differs. Needs what `cmake --workflow --preset package` needs,
# and unzip.
#   bash packaging/reproduce.sh
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse HEAD)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 0755 "$scratch"

# build <clone folder> <umask> [command prefix...]: the packages of the
# commit, cloned and built under that umask. The second build's 0077 is what
# checks that cmake/package-top-files.cmake sets every member's mode, files'
# and folders' alike, whatever the checkout's: keep it.
build() {
  local dir=$1 mask=$2
  shift 2
  (umask "$mask" && git clone -q "$PWD" "$dir" && git -C "$dir" checkout -q "$commit")
  [ $# -eq 0 ] || [ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$dir"
  if ! (umask "$mask" && cd "$dir" && "$@" cmake --workflow --preset package >"$dir.log" 2>&1); then
    tail -n 40 "$dir.log" >&2
    echo "FAIL the package build in $dir" >&2
    exit 1
  fi
}

# The members of an archive, one "<mode> <owner> <size> <time> <name>" line
# each, and its files unpacked into a folder.
listing() {
  case $1 in
    *.tar.gz) tar -tvzf "$1" --full-time --numeric-owner ;;
    *.zip) unzip -Z -l "$1" | sed '1d;$d' ;;
    *.deb) ar tv "$1" ;;
  esac
}
unpack() {
  mkdir -p "$2"
  case $1 in
    *.tar.gz) tar -xzf "$1" -C "$2" ;;
    *.zip) (cd "$2" && unzip -q "$1") ;;
    *.deb) (cd "$2" && ar x "$1") ;;
  esac
}

# first_difference <a> <b> <where>: says which member of the two archives
# differs first, in its listing or its bytes; descends into a .deb's tars.
first_difference() {
  local a=$1 b=$2 where=$3
  if ! diff <(listing "$a") <(listing "$b") >"$scratch/listing.diff"; then
    echo "  $where: the members' listings differ first at:" >&2
    grep -m 2 '^[<>]' "$scratch/listing.diff" >&2
    return
  fi
  local ua=$scratch/unpacked/$where/a ub=$scratch/unpacked/$where/b
  unpack "$a" "$ua"
  unpack "$b" "$ub"
  local member
  while IFS= read -r member; do
    if ! cmp -s "$ua/$member" "$ub/$member"; then
      case $member in
        *.tar.gz) first_difference "$ua/$member" "$ub/$member" "$where/$member" ;;
        *) echo "  $where: $member differs" >&2 ;;
      esac
      return
    fi
  done < <(cd "$ua" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  echo "  $where: the members are alike; the archive's own bytes differ" >&2
}

build "$scratch/first/byteview" 0022
sleep 2
second=$scratch/a/much/longer/path/to/the/second/byteview
mkdir -p "$(dirname "$second")"
as=()
if [ "$(id -u)" -eq 0 ]; then
  chmod -R 0755 "$scratch/a"
  chown nobody:nogroup "$(dirname "$second")"
  as=(setpriv --reuid=nobody --regid=nogroup --clear-groups -- env HOME="$scratch/a")
fi
build "$second" 0077 "${as[@]}" env TZ=Pacific/Auckland LC_ALL=POSIX

first_packages=$scratch/first/byteview/build-package/packages
second_packages=$second/build-package/packages
failed=0
if ! diff -u "$first_packages/SHA256SUMS" "$second_packages/SHA256SUMS"; then
  echo "FAIL SHA256SUMS differ between the two builds" >&2
  failed=1
fi
for package in "$first_packages"/*; do
  name=$(basename "$package")
  if cmp -s "$package" "$second_packages/$name"; then
    echo "ok   $name: the same bytes from both builds"
  else
    echo "FAIL $name differs between the two builds:" >&2
    [ "$name" = SHA256SUMS ] || first_difference "$package" "$second_packages/$name" "$name"
    failed=1
  fi
done
(cd "$first_packages" && sha256sum -c --quiet SHA256SUMS) || { echo "FAIL sha256sum -c SHA256SUMS" >&2; failed=1; }
echo "the packages of $commit, from both builds:"
cat "$first_packages/SHA256SUMS"
exit $failed
