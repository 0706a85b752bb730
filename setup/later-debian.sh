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
while read -r arch folder suite version; do
  [[ -n $arch ]] || continue
  parts=$(grep -E "/musl(-dev)?_${version//./\\.}_${arch}\\.deb\$" "$here/later-debian.sha256") ||
    fail "later-debian.sha256 names no musl $version for $arch"
  sums=$(sed 's,  .*/,  ,' <<<"$parts")
  dir=$root/$folder
  if [[ $(cat "$dir/VERSION" "$dir/SHA256SUMS" 2>/dev/null) != "$suite $version"$'\n'"$sums" ]]; then
    archive=$("$here/debian-archive.sh" bookworm | cut -d' ' -f2) || fail "no archive to fetch from"
    rm -rf "$dir"
    mkdir -p "$dir"
    while read -r sum path; do
      /usr/lib/apt/apt-helper -q download-file "${archive%/}/$path" "$dir/part.deb" "SHA256:$sum" ||
        fail "${archive%/}/$path: not there, or not as later-debian.sha256 says"
      dpkg-deb -x "$dir/part.deb" "$dir"
      rm "$dir/part.deb"
    done <<<"$parts"
    # The specs file names musl's folders under /usr; they are here now.
    sed -i "s,/usr/\\(include\\|lib\\)/,$dir/usr/\\1/,g" "$dir/usr/lib/$folder/musl-gcc.specs"
    echo "$sums" >"$dir/SHA256SUMS"
    echo "$suite $version" >"$dir/VERSION"  # last: a folder cut short is fetched again
  fi
  echo "later-debian: $dir holds musl $version, as later-debian.sha256 names it"
done < <(table fetched)
