#!/usr/bin/env bash
# Fetches musl for the processors of processors.txt (beside this file) whose
# C library Debian 12 lacks and a later Debian release has: their lines name
# it as FOLDER@SUITE=VERSION. musl and musl-dev at exactly that version are
# taken from that suite, with apt's signature and checksum checks, through an
# apt configuration of this script's own: the machine's sources, pinning and
# installed packages stay as they are (the packages are Multi-Arch: same, and
# could not be installed beside this machine's older musl anyway). They are
# unpacked into /opt/argtrace-musl/FOLDER, with their specs file pointed
# there; cmake/linux-musl.cmake takes them from there. Needs root; safe to
# run again. Usage: sudo cmake/fetch-musl.sh
set -euo pipefail
here=$(dirname "$0")
root=/opt/argtrace-musl
step() { echo "fetch-musl: $*"; }
fail() { echo "fetch-musl: FAILED: $*" >&2; exit 1; }

[[ $(id -u) == 0 ]] || fail "needs root (writes $root)"
archive=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null) || true
[[ -n $archive ]] || fail "no URIs: line in /etc/apt/sources.list.d/debian.sources to take the archive from"

grep -v '^#' "$here/processors.txt" | while read -r _ debian _ libc _; do
  [[ $libc == *@*=* ]] || continue
  folder=${libc%@*} suite=${libc#*@} suite=${suite%=*} version=${libc#*=} arch=${debian%%,*}
  target=$root/$folder
  if [[ $(cat "$target/VERSION" 2>/dev/null) == "$suite $version" ]]; then
    step "musl $version for $arch from $suite is in $target"
    continue
  fi
  step "fetching musl $version for $arch from $suite"
  apt=$(mktemp -d)
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/parts" "$apt/preferences"
  touch "$apt/status"
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nArchitectures: %s\nSigned-By: %s\n' \
    "$archive" "$suite" "$arch" /usr/share/keyrings/debian-archive-keyring.gpg >"$apt/sources.sources"
  options=(-o "Dir::State=$apt" -o "Dir::State::Lists=$apt/lists" -o "Dir::State::status=$apt/status"
           -o "Dir::Cache=$apt" -o "Dir::Etc::SourceList=$apt/sources.sources"
           -o "Dir::Etc::SourceParts=$apt/parts" -o "Dir::Etc::PreferencesParts=$apt/preferences"
           -o "APT::Architecture=$arch" -o "APT::Architectures=$arch" -o "APT::Sandbox::User=root")
  apt-get "${options[@]}" -q update >/dev/null || fail "apt-get update for $suite $arch"
  (cd "$apt" && apt-get "${options[@]}" -q download "musl=$version" "musl-dev=$version" >/dev/null) ||
    fail "apt-get download musl=$version musl-dev=$version for $arch from $suite"
  rm -rf "$target.new"
  mkdir -p "$target.new"
  for deb in "$apt"/musl*.deb; do dpkg-deb -x "$deb" "$target.new"; done
  # The specs file names musl's folders under /usr; they are here now.
  sed -i "s,/usr/\\(include\\|lib\\)/,$target/usr/\\1/,g" "$target.new/usr/lib/$folder/musl-gcc.specs"
  echo "$suite $version" >"$target.new/VERSION"
  rm -rf "$target" "$apt"
  mv "$target.new" "$target"
  step "musl $version for $arch from $suite is in $target"
done
