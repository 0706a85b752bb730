#!/usr/bin/env bash
# Usage: sudo setup/later-debian.sh   (safe to run again)
# Fetches, for each FOLDER@SUITE=VERSION musl of cmake/programs.txt, the musl .debs that later-debian.sha256
# names from this machine's Debian 12 archive, each checked by its SHA-256, into FOLDER of the folder
# that cmake/programs.cmake names.
set -euo pipefail
export LC_ALL=C.UTF-8
here=$(dirname "$0")
table() { cmake -D PRINT="$1" -P "$here/../cmake/programs.cmake"; }
root=$(table later-debian)
fail() { echo "later-debian: FAILED: $*" >&2; exit 1; }
[[ $(id -u) == 0 ]] || fail "needs root (writes $root)"
archive=""  # looked up once something is to be fetched: apt takes a while

while read -r arch folder suite version; do
  [[ -n $arch ]] || continue
  parts=$(grep -E "/musl(-dev)?_${version//./\\.}_${arch}\\.deb\$" "$here/later-debian.sha256") ||
    fail "later-debian.sha256 names no musl $version for $arch"
  sums=$(sed 's,  .*/,  ,' <<<"$parts")
  if [[ $(cat "$root/$folder/VERSION" 2>/dev/null) == "$suite $version" &&
        $(cat "$root/$folder/SHA256SUMS" 2>/dev/null) == "$sums" ]]; then
    echo "later-debian: $root/$folder holds musl $version"
    continue
  fi
  [[ -n $archive ]] || { archive=$("$here/debian-archive.sh" bookworm) && archive=$(cut -d' ' -f2 <<<"$archive"); } ||
    fail "no archive to fetch from"
  rm -rf "${root:?}/$folder.new"
  mkdir -p "$root/$folder.new"
  while read -r sum path; do
    /usr/lib/apt/apt-helper -q download-file "${archive%/}/$path" "$root/$folder.new/${path##*/}" "SHA256:$sum" ||
      fail "${archive%/}/$path: not there, or not as later-debian.sha256 says"
    dpkg-deb -x "$root/$folder.new/${path##*/}" "$root/$folder.new"
    rm "$root/$folder.new/${path##*/}"
  done <<<"$parts"
  # The specs file names musl's folders under /usr; they are here now.
  sed -i "s,/usr/\\(include\\|lib\\)/,$root/$folder/usr/\\1/,g" "$root/$folder.new/usr/lib/$folder/musl-gcc.specs"
  echo "$sums" >"$root/$folder.new/SHA256SUMS"
  echo "$suite $version" >"$root/$folder.new/VERSION"
  rm -rf "${root:?}/$folder"
  mv "$root/$folder.new" "$root/$folder"
  echo "later-debian: $root/$folder holds musl $version, as later-debian.sha256 names it"
done < <(table fetched)
