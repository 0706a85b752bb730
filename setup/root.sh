#!/usr/bin/env bash
# Makes DIR, which must not exist or be empty, a fresh Debian root of SUITE
# (bookworm, trixie) with mmdebstrap, from the archives that this machine's
# apt takes SUITE, its updates and its security updates from (for SUITE
# itself, its own release's archive where apt names none). VARIANT is
# mmdebstrap's: essential, Debian's essential packages and the PACKAGEs;
# custom, the PACKAGEs alone. Each PACKAGE is NAME[:ARCH][=VERSION], and
# apt adds what they depend on; the foreign architectures are those that
# PACKAGEs name. Needs root. Usage: setup/root.sh SUITE DIR VARIANT PACKAGE...
set -euo pipefail
here=$(dirname "$0")
suite=$1 dir=$2 variant=$3
shift 3
sources=()
for name in "$suite" "$suite-updates" "$suite-security"; do
  if archive=$("$here/debian-archive.sh" "$name" 2>/dev/null) ||
     { [[ $name == "$suite" ]] && archive=$("$here/debian-archive.sh"); }; then
    sources+=("deb $archive $name main")
  fi
done
architectures=$( { dpkg --print-architecture; printf '%s\n' "$@" | sed -n 's/^[^:=]*:\([a-z0-9]*\).*/\1/p'; } |
                awk '!seen[$0]++' | paste -sd,)
echo "root: $suite ($variant, $architectures) in $dir, from: ${sources[*]}"
include=$(IFS=,; echo "$*")
mmdebstrap --quiet --variant="$variant" --architectures="$architectures" ${include:+"--include=$include"} \
  "$suite" "$dir" "${sources[@]}"
