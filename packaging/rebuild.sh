#!/usr/bin/env bash
# Rebuilds the recorded release VERSION from its record alone (releases/
# VERSION: its commit and its buildinfo) in a fresh Debian 12 root, and
# compares every file with the record. The root gets the packages that the
# buildinfo lists, and nothing else (but for a record before 1.2.0, which
# left some out), at their versions where the archive still offers them
# (else the version it offers, saying so); the commit's
# setup/later-debian.sh (cmake/fetch-later-debian.sh before 1.2.0) fetches
# what Debian 12 lacks. Says which
# files differ from the record, and which recorded packages, or fetched
# ones, the root has at another version. Exit status 1 if a file differs.
# Needs root (mmdebstrap, chroot) and the archives that this machine's apt
# takes Debian 12 and its security updates from, in either of apt's source
# formats; no user namespace.
# Usage: sudo packaging/rebuild.sh VERSION
set -euo pipefail
export LC_ALL=C.UTF-8  # one order and one language for every comparison
cd "$(dirname "$0")/.."
version=$1 record=$PWD/releases/$1
fail() { echo "rebuild: FAILED: $*" >&2; exit 2; }
[[ -s $record/commit && -s $record/argtrace-$version.buildinfo ]] || fail "no record of $version in $record"
archive=$(setup/debian-archive.sh bookworm) || fail "no archive for Debian 12 to make the root from"
security=$(setup/debian-archive.sh bookworm-security) || fail "no archive for Debian 12's security updates"

# The record's packages, NAME VERSION a line, and their foreign architectures.
recorded=$(packaging/buildinfo.sh --field Installed-Build-Depends "$record/argtrace-$version.buildinfo" |
          sed 's/ (= / /; s/)$//')
architectures=$(sed -n 's/^[^: ]*:\([a-z0-9]*\) .*/\1/p' <<<"$recorded" | sort -u | paste -sd,)

root=$(mktemp -d /var/tmp/argtrace-rebuild.XXXXXX)
trap 'umount "$root/proc" 2>/dev/null || true; rm -rf "$root"' EXIT
echo "== a Debian 12 root in $root, from $archive"
mmdebstrap --quiet --variant=apt --architectures="amd64${architectures:+,$architectures}" \
  bookworm "$root" "$archive"
# The sources in apt's deb822 format, which the scripts of 1.1.0 read.
rm -f "$root/etc/apt/sources.list"
printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n' \
  "$archive" "bookworm bookworm-updates" "$security" bookworm-security >"$root/etc/apt/sources.list.d/debian.sources"
mount -t proc proc "$root/proc"
mkdir "$root/src"
git archive "$(cat "$record/commit")" | tar -x -C "$root/src"
cp -r "$record" "$root/record"

chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c '
apt-get update -q >/dev/null
echo "== the recorded packages"
install=()
while read -r package version; do
  if apt-cache madison "$package" | awk -v v="$version" "\$3 == v { found = 1 } END { exit !found }"; then
    install+=("$package=$version")
  else
    echo "$package $version is no longer offered: installing $(apt-cache policy "$package" | sed -n "s/ *Candidate: //p")"
    install+=("$package")
  fi
done <<<"$1"
apt-get install -q -y --no-install-recommends --allow-downgrades "${install[@]}" >/dev/null
cd /src
if dpkg --compare-versions "$2" lt 1.2.0~; then
  echo "== what building takes beyond them, which a record before 1.2.0 left out: the table'"'"'s packages but runners, g++ and zip"
  apt-get install -q -y --no-install-recommends g++ zip \
    $(cmake -D PRINT=packages -P cmake/programs.cmake | grep -v -e "^qemu" -e "^wine") >/dev/null
fi
if [[ -e setup/later-debian.sh ]]; then setup/later-debian.sh; else cmake/fetch-later-debian.sh; fi
echo "== the release, built"
cmake --workflow --preset package >/tmp/build.log 2>&1 || { tail -n 40 /tmp/build.log; exit 1; }
echo "== the recorded packages that differ here"
packaging/buildinfo.sh --compare "/record/argtrace-$2.buildinfo" || true
' rebuild "$recorded" "$version" || fail "the build in the root (above)"

echo "== every file of release $version against its record"
packages=$root/src/build/package/packages
sums=$(packaging/buildinfo.sh --sums "$record")
(cd "$packages" && sha256sum -c - <<<"$sums")
