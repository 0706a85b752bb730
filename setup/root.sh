#!/usr/bin/env bash
# Usage: setup/root.sh [--sources FILE] SUITE DIR VARIANT PACKAGE... | --remove DIR   (needs root)
# Makes DIR (absent or empty) a Debian root of SUITE with mmdebstrap, VARIANT being its, from FILE or the
# archives this machine's apt takes SUITE, its updates and security from (else its own release's archive).
# PACKAGE: NAME[:ARCH][=VERSION], at VERSION where the archives offer it; the foreign architectures are
# those that PACKAGEs name. --remove: DIR once its maker has let go of it (mmdebstrap, stopped, unmounts first).
set -euo pipefail
if [[ $1 == --remove ]]; then
  flock "$2.lock" true
  umount "$2/proc" 2>/dev/null || true
  exec rm -rf --one-file-system "$2" "$2.lock"
fi
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sources=$work/sources.list
[[ $1 != --sources ]] || { sources=$(realpath -e "$2"); shift 2; }
suite=$1 dir=$2 variant=$3
shift 3
if [[ ! -e $sources ]]; then
  "$here/debian-archive.sh" "$suite" "$suite-updates" "$suite-security" >"$sources" 2>/dev/null || true
  grep -q " $suite main$" "$sources" || echo "deb $("$here/debian-archive.sh" | cut -d' ' -f2) $suite main" >>"$sources"
fi
architectures=$( { dpkg --print-architecture; printf '%s\n' "$@" | sed -n 's/^[^:=]*:\([a-z0-9]*\).*/\1/p'; } |
                awk '!seen[$0]++' | paste -sd,)
echo "root: $suite ($variant, $architectures) in $dir, from $sources:"
sed 's/^/  /' "$sources"
# A version is pinned rather than asked for: one that the archives no longer offer is left to apt.
printf '%s\n' "$@" | sed -n 's/^\([^=]*\)=\(.*\)/Package: \1\nPin: version \2\nPin-Priority: 1001\n/p' >"$work/pins"
include=$(printf '%s\n' "${@%%=*}" | paste -sd,)
exec 9>"$dir.lock"  # held by mmdebstrap too, until all it started has ended
flock 9
# Without dpkg's syncs: a root that a crash cuts short is made anew anyway.
mmdebstrap --quiet --dpkgopt=force-unsafe-io --variant="$variant" --architectures="$architectures" \
  --setup-hook="cp $work/pins \"\$1/etc/apt/preferences.d/root.pref\"" ${include:+"--include=$include"} "$suite" "$dir" "$sources"
rm "$dir.lock"
