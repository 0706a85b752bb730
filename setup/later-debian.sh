#!/usr/bin/env bash
# Fetches what Debian 12 lacks from a later Debian release, each at one
# version, with apt's signature and checksum checks, through an apt
# configuration of this script's own: the machine's sources, pinning and
# installed packages stay as they are. Each is unpacked into a folder of
# the folder that cmake/programs.cmake names, with a file VERSION that says
# what it holds, and SHA256SUMS, the checksums of the packages fetched:
#
# musl, for the programs of programs.txt (beside this file) whose musl
# folder is FOLDER@SUITE=VERSION: musl and musl-dev, into FOLDER (which
# cmake/linux-musl.cmake reads), their specs file pointed there. They are
# Multi-Arch: same, and could not be installed beside this machine's older
# musl anyway.
#
# Needs root; safe to run again. Usage: sudo setup/later-debian.sh
# In the environment, FETCH_ROOT=DIR puts everything into DIR in place of
# that folder, and FETCH_KEYRING=FILE checks the archive's signatures with
# FILE in place of Debian's archive keyring: with both, CI checks that a
# wrong key stops the fetch.
set -euo pipefail
here=$(dirname "$0")
table() { cmake -D PRINT="$1" -P "$here/../cmake/programs.cmake"; }
root=${FETCH_ROOT:-$(table later-debian)}
keyring=${FETCH_KEYRING:-/usr/share/keyrings/debian-archive-keyring.gpg}
step() { echo "later-debian: $*"; }
fail() { echo "later-debian: FAILED: $*" >&2; exit 1; }

[[ $(id -u) == 0 ]] || fail "needs root (writes $root)"
archive=$("$here/debian-archive.sh") || fail "no archive to fetch from"

# fetch SUITE ARCH FOLDER PACKAGE=VERSION...: the packages, unpacked into
# $root/FOLDER.new; FOLDER is made from it by the caller.
fetch() {
  local suite=$1 arch=$2 folder=$3
  shift 3
  apt=$(mktemp -d)
  trap 'rm -rf "${apt:?}"' EXIT
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/parts" "$apt/preferences"
  touch "$apt/status"
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nArchitectures: %s\nSigned-By: %s\n' \
    "$archive" "$suite" "$arch" "$keyring" \
    >"$apt/sources.sources"
  local options=(-o "Dir::State=$apt" -o "Dir::State::Lists=$apt/lists" -o "Dir::State::status=$apt/status"
                 -o "Dir::Cache=$apt" -o "Dir::Etc::SourceList=$apt/sources.sources"
                 -o "Dir::Etc::SourceParts=$apt/parts" -o "Dir::Etc::PreferencesParts=$apt/preferences"
                 -o "APT::Architecture=$arch" -o "APT::Architectures=$arch"
                 -o "APT::Sandbox::User=root")
  step "fetching $* for $arch from $suite"
  apt-get "${options[@]}" -q update >/dev/null || fail "apt-get update for $suite $arch"
  (cd "$apt" && apt-get "${options[@]}" -q download "$@" >/dev/null) ||
    fail "apt-get download $* for $arch from $suite"
  rm -rf "$root/$folder.new"
  mkdir -p "$root/$folder.new"
  for deb in "$apt"/*.deb; do dpkg-deb -x "$deb" "$root/$folder.new"; done
  (cd "$apt" && sha256sum -- *.deb) >"$root/$folder.new/SHA256SUMS"  # what was fetched
  rm -rf "$apt"
}

# have FOLDER WHAT: whether FOLDER holds WHAT already.
have() {
  [[ $(cat "$root/$1/VERSION" 2>/dev/null) == "$2" && -s $root/$1/SHA256SUMS ]] && step "$root/$1 holds $2"
}
# finish FOLDER WHAT: FOLDER.new becomes FOLDER, holding WHAT.
finish() {
  echo "$2" >"$root/$1.new/VERSION"
  rm -rf "${root:?}/$1"
  mv "$root/$1.new" "$root/$1"
  step "$root/$1 holds $2"
}

while read -r arch folder suite version; do
  [[ -n $arch ]] || continue
  have "$folder" "$suite $version" && continue
  fetch "$suite" "$arch" "$folder" "musl=$version" "musl-dev=$version"
  # The specs file names musl's folders under /usr; they are here now.
  sed -i "s,/usr/\\(include\\|lib\\)/,$root/$folder/usr/\\1/,g" "$root/$folder.new/usr/lib/$folder/musl-gcc.specs"
  finish "$folder" "$suite $version"
done < <(table fetched)
