#!/usr/bin/env bash
# Usage: packaging/embedded.sh MAP BUILD LATER_DEBIAN LIST NOTICES [CRLF]
# What the static link took from outside BUILD, by Debian source package: LIST, a line "SOURCE VERSION
# COPYRIGHT LICENCE" each (LICENCE in SPDX), and from it NOTICES, their copyright files (with CRLF, in CR LF).
set -euo pipefail
export LC_ALL=C  # one order for sort and join
map=$1 build=$2 later=$3 list=$4 notices=$5 crlf=${6:-}
# Each as its copyright file gives the code linked; musl's all, as which parts a link takes is not
# known file by file (its "permissive" is SPDX's SunPro).
licence() {
  case $1 in
    musl) echo "MIT AND BSD-2-Clause AND BSD-3-Clause AND ISC AND SunPro AND LicenseRef-public-domain" ;;
    mingw-w64) echo "LicenseRef-public-domain" ;;  # what links take: crt/, public domain in its copyright
    gcc | gcc-*) echo "GPL-3.0-or-later WITH GCC-exception-3.1" ;;  # libgcc, crtbegin/crtend
    *) echo "$1 is linked into the program: its licence is not known here" >&2; exit 1 ;;
  esac
}

# Each file once (an archive is named for each member taken), in one query: each reads dpkg's database.
mapfile -t files < <({ sed -n 's,^LOAD \(/.*\.o\)$,\1,p' "$map"; sed -n 's,^\(/[^ (]*\.a\)(.*,\1,p' "$map"; } |
                     xargs realpath | sort -u)
{
  packaged=()
  for file in "${files[@]}"; do
    if [[ $file == "$later"/*/* ]]; then  # musl of a later Debian release, fetched
      root=${file#"$later"/} root=$later/${root%%/*}
      read -r _ version <"$root/VERSION"  # "SUITE VERSION"
      echo "musl $version $root/usr/share/doc/musl-dev/copyright $(licence musl)"
    elif [[ $file != "$build"/* ]]; then
      packaged+=("$file")
    fi
  done
  owners=$(dpkg-query --search "${packaged[@]}" | sed -n 's/^\([^ ,]*\)\(, [^ ]*\)*: \(.*\)$/\3 \1/p' | sort || true)
  unowned=$(printf '%s\n' "${packaged[@]}" | join -v 1 - <(echo "$owners"))
  [[ -z $unowned ]] || { echo "$unowned, linked into the program, belongs to no Debian package" >&2; exit 1; }
  cut -d ' ' -f 2 <<<"$owners" | sort -u | while read -r package; do
    source=$(dpkg-query --show --showformat='${source:Package} ${source:Version}' "$package")
    licence=$(licence "${source%% *}")
    echo "$source /usr/share/doc/${package%%:*}/copyright $licence"
  done
} | sort -u >"$list"

{
  printf '%s\n' "argtrace holds, besides its own code, code of these parts, linked into it" \
    "statically; each is named by its Debian source package and version:" ""
  while read -r source version _; do echo "  $source $version"; done <"$list"
  printf '\nThe copyright and licence of each follow, as Debian gives them.'
  while read -r source version copyright _; do
    printf '\n\n==== %s %s ====\n\n' "$source" "$version"
    cat "$copyright"
  done <"$list"
} | if [[ $crlf ]]; then sed 's/$/\r/'; else cat; fi >"$notices"
