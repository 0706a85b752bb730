#!/usr/bin/env bash
# Usage: setup/root.sh [--sources FILE] SUITE DIR VARIANT PACKAGE...   (needs root)
# Makes DIR (absent or empty) a Debian root of SUITE with mmdebstrap, VARIANT being its, from FILE or the
# archives this machine's apt takes SUITE, its updates and security from (else its own release's archive).
# PACKAGE: NAME[:ARCH][=VERSION]; the foreign architectures are those that PACKAGEs name.
set -euo pipefail
here=$(dirname "$0")
sources=""
[[ $1 != --sources ]] || { sources=$(realpath "$2"); shift 2; }
suite=$1 dir=$2 variant=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -z $sources ]]; then
  sources=$work/sources.list
  "$here/debian-archive.sh" "$suite" "$suite-updates" "$suite-security" >"$sources" 2>/dev/null || true
  grep -q " $suite main$" "$sources" ||
    echo "deb $("$here/debian-archive.sh" | cut -d' ' -f2) $suite main" >>"$sources"
fi
architectures=$( { dpkg --print-architecture; printf '%s\n' "$@" | sed -n 's/^[^:=]*:\([a-z0-9]*\).*/\1/p'; } |
                awk '!seen[$0]++' | paste -sd,)
echo "root: $suite ($variant, $architectures) in $dir, from $sources:"
sed 's/^/  /' "$sources"

packages=("$@")
if printf '%s\n' "$@" | grep -q =; then
  # A VERSION the archives no longer offer is left to apt (said as "root: not offered").
  mkdir -p "$work/lists/partial" "$work/cache" "$work/parts" "$work/sources.d"
  grep -q '^Types:' "$sources" && ending=sources || ending=list
  cp "$sources" "$work/sources.d/root.$ending"
  : >"$work/status"
  cat >"$work/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null"; Dir::Etc::SourceParts "$work/sources.d"; Dir::Etc::Parts "$work/parts";
Dir::Etc::Preferences "/dev/null"; Dir::Etc::PreferencesParts "$work/parts";
Dir::State::Lists "$work/lists"; Dir::State::status "$work/status"; Dir::Cache "$work/cache";
APT::Architectures { "${architectures//,/\"; \"}"; }; Acquire::Languages "none";
EOF
  export APT_CONFIG=$work/apt.conf
  apt-get update -qq >"$work/update.log" 2>&1 || { cat "$work/update.log"; exit 1; }
  apt-get indextargets --format '$(FILENAME)' 'Identifier: Packages' | xargs -r -n 1 /usr/lib/apt/apt-helper cat-file |
    awk -v native="$(dpkg --print-architecture)" 'function out() { if (!p) return; print p ":" a "=" v; if (a == "all" || a == native) print p "=" v }
      /^Package:/ { out(); p = $2 } /^Architecture:/ { a = $2 } /^Version:/ { v = $2 } END { out() }' >"$work/offered"
  unset APT_CONFIG
  mapfile -t packages < <(printf '%s\n' "$@" | awk 'NR == FNR { offered[$0]; next }
    /=/ && !($0 in offered) { print "root: not offered: " $0 >"/dev/stderr"; sub(/=.*/, "") } { print }' "$work/offered" -)
fi
include=$(IFS=,; echo "${packages[*]}")
# Without dpkg's syncs: a root that a crash cuts short is made anew anyway.
mmdebstrap --quiet --dpkgopt=force-unsafe-io --variant="$variant" --architectures="$architectures" ${include:+"--include=$include"} \
  "$suite" "$dir" "$sources"
