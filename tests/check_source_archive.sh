#!/usr/bin/env bash
# The source archive of a git work tree (a fresh clone of SOURCE) is the
# same bytes made with git as made where git is missing.
# Usage: check_source_archive.sh CMAKE GIT SOURCE VERSION
set -euo pipefail
cmake=$1 git=$2 source=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$git" clone -q "$source" "$work/src"
for with in "$git" ""; do
  GIT=$with "$source/packaging/release.sh" "$cmake" "$work/src" "$work" "$version" 0 "$work/out${with:+-git}" >/dev/null
done
archive=argtrace-$version.tar.gz
cmp "$work/out-git/$archive" "$work/out/$archive" ||
  { diff <(tar -tzf "$work/out-git/$archive") <(tar -tzf "$work/out/$archive") | head; exit 1; }
echo "$archive: the same with git and without"
