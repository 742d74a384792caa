#!/usr/bin/env bash
# Builds the release packages twice from the commit checked out here, from a
# clone and from a git archive export (no .git) unpacked inside another git
# repository at another path, and compares them byte for byte: the second
# tree is made and built later, with umask 0077, another time zone and
# locale and, when this runs as root, owned by and built as the user nobody.
# Both must give the same SHA256SUMS and the same bytes; on a difference it
# names the package and the first member that differs. Last, the clone is
# built again as another version, which must leave that version's packages
# alone. Needs what `cmake --workflow --preset package` needs, and unzip.
#   bash packaging/reproduce.sh
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse HEAD)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 0755 "$scratch"

# clone <folder> <umask>: a clone of the commit, made under that umask.
clone() {
  (umask "$2" && git clone -q "$PWD" "$1" && git -C "$1" checkout -q "$commit")
}

# export_inside_repository <folder> <umask>: the commit's files alone, as
# git archive exports them, without .git, unpacked under that umask into a
# folder of another git repository, which has a commit of its own: the
# packages must take nothing from either.
export_inside_repository() {
  local dir=$1 outer
  outer=$(dirname "$1")
  (umask "$2" && mkdir -p "$dir" && git init -q "$outer" &&
    git -C "$outer" -c user.name=another -c user.email=another@example.invalid \
      commit -q --allow-empty -m "another project" &&
    git archive "$commit" | tar -x -C "$dir")
}

# package <folder> <umask> [command prefix...]: the packages of the tree in
# folder, built under that umask; with a prefix, as root, the tree is given
# to nobody first. The second build's 0077 is what checks that
# cmake/package-top-files.cmake sets every member's mode, files' and
# folders' alike, whatever the checkout's: keep it.
package() {
  local dir=$1 mask=$2
  shift 2
  [ $# -eq 0 ] || [ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$(dirname "$dir")"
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

first=$scratch/first/byteview
clone "$first" 0022
package "$first" 0022
sleep 2
second=$scratch/a/much/longer/path/to/the/second/byteview
# The folders on the way to the other repository, open to nobody.
mkdir -p "$(dirname "$(dirname "$second")")"
chmod -R 0755 "$scratch/a"
export_inside_repository "$second" 0077
as=()
if [ "$(id -u)" -eq 0 ]; then
  as=(setpriv --reuid=nobody --regid=nogroup --clear-groups -- env HOME="$scratch/a")
fi
package "$second" 0077 "${as[@]}" env TZ=Pacific/Auckland LC_ALL=POSIX

first_packages=$first/build-package/packages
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

# Built again in the same folder with another version, the folder holds
# that version's packages and their sums alone.
sed -i 's/^project(byteview VERSION [0-9.]*/project(byteview VERSION 9.9.9/' "$first/CMakeLists.txt"
sed -i '0,/^## [0-9.]* (/s/^## [0-9.]* (/## 9.9.9 (/' "$first/CHANGELOG.md"
package "$first" 0022
others=$(ls -A "$first_packages" | grep -vx SHA256SUMS | grep -v 9.9.9 || true)
summed=$(awk '{print $2}' "$first_packages/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')
held=$(ls -A "$first_packages" | grep -vx SHA256SUMS | LC_ALL=C sort | tr '\n' ' ')
if [ -z "$others" ] && [ "$summed" = "$held" ] && [ "$(ls -A "$first_packages" | wc -l)" -eq 5 ]; then
  echo "ok   built again as 9.9.9, packages/ holds its four packages and their sums alone"
else
  echo "FAIL built again as 9.9.9, packages/ holds: $(ls -A "$first_packages" | tr '\n' ' ')" >&2
  failed=1
fi
exit $failed
