#!/usr/bin/env bash
# Usage: packaging/rebuild.sh [--sources FILE] [VERSION] | --moved BUILDINFO   (needs root, git, cmake, dpkg-dev)
# Builds a release in a fresh Debian 12 root of its build's packages alone, and its record: without
# VERSION the work tree's commit, from the declared packages (PRINT=build-depends of cmake/programs.cmake)
# as offered now, into build/root/packages/ (RELEASING.md); with VERSION releases/VERSION from its record,
# into build/rebuild/VERSION/ beside it, failing on any file not as recorded. --sources: apt sources in
# place of this machine's. --moved: the packages BUILDINFO records that this machine lacks or has otherwise.
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
top=$PWD  # the exit trap runs wherever the script has gone
fail() { echo "rebuild: FAILED: $*" >&2; exit 1; }
field() {  # NAME FILE: the values of the field NAME of FILE, one a line
  awk -v name="$1:" '/^[^ ]/ { f = $1 } f == name && sub(/^ /, "") { sub(/,$/, ""); print }' "$2"
}
installed() {  # [ROOT]: "NAME VERSION" of each package that dpkg holds here, or in ROOT
  dpkg-query ${1:+--admindir="$1/var/lib/dpkg"} -W -f='${binary:Package} ${Version}\n' | sort
}
# moved BUILDINFO [ROOT]: the packages BUILDINFO records that dpkg holds otherwise, and those ROOT holds beyond.
moved() {
  join -a 1 ${2:+-a 2} -e none -o 0,1.2,2.2 <(field Installed-Build-Depends "$1" | sed 's/ (= / /; s/)$//' | sort) \
    <(installed "${2:-}") |
    awk -v where="${2:+in the root}" '$2 != $3 { print "moved: " $1 " " $2 " (recorded), " $3 " (" (where ? where : "here") ")" }'
}
[[ ${1:-} != --moved ]] || { moved "$2"; exit; }
sources=()
[[ ${1:-} != --sources ]] || { sources=(--sources "$(realpath "$2")"); shift 2; }
version=${1:-}
if [[ -n $version ]]; then
  out=$PWD/build/rebuild/$version
  record=$PWD/releases/$version/argtrace-$version.buildinfo
  grep -q '^Build-Depends:' "$record" 2>/dev/null ||
    fail "$record lists no Build-Depends: a record before 1.2.0 is rebuilt by 7eb28ed's packaging/rebuild.sh"
  commit=$(cat "releases/$version/commit")
  mapfile -t packages < <(field Installed-Build-Depends "$record" | sed 's/ (= /=/; s/)$//')
  variant=custom
else
  out=$PWD/build/root/packages
  commit=$(git rev-parse HEAD)
  mapfile -t packages < <(cmake -D PRINT=build-depends -P cmake/programs.cmake)
  variant=essential
fi
root=$(mktemp -d /var/tmp/argtrace-root.XXXXXX)
trap '"$top/setup/root.sh" --remove "$root"' EXIT
setup/root.sh "${sources[@]}" bookworm "$root" $variant "${packages[@]}" || fail "no root of those packages (above)"
mkdir "$root/src"
git archive "$commit" | tar -x -C "$root/src"
"$root/src/setup/later-debian.sh"  # by the commit's checksums
later=$(cmake -D PRINT=later-debian -P "$root/src/cmake/programs.cmake")
mkdir -p "$root$later"
cp -a "$later/." "$root$later/"
mount -t proc proc "$root/proc"
echo "== the release of $commit, built"
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
  bash -c 'cd /src && cmake --workflow --preset package' >"$root/build.log" 2>&1 ||
  { tail -n 40 "$root/build.log"; fail "the build in the root (above)"; }
rm -rf "$out"
mkdir -p "${out%/*}"
cp -a "$root/src/build/package/packages" "$out"
cd "$out"
release=$(ls argtrace-*.cdx.json) release=${release#argtrace-} release=${release%.cdx.json}
epoch=$(dpkg-parsechangelog -l "$root/src/debian/changelog" -S Timestamp)
{
  printf 'Format: 1.0\nSource: argtrace\nVersion: %s\nBuild-Architecture: %s\nBuild-Date: %s\n' \
    "$release" "$(dpkg --print-architecture)" "$(date -u -R -d "@$epoch")"
  echo "Build-Depends: $(printf '%s, ' "${packages[@]}" | sed 's/, $//')"
  echo "Installed-Build-Depends:"
  installed "$root" | sed 's/ \(.*\)/ (= \1)/; s/^/ /; $!s/$/,/'
  echo "Fetched-Sha256:"
  sed 's/^/ /' "$root/src/setup/later-debian.sha256"
  echo "Checksums-Sha256:"
  sha256sum -- * | while read -r sum file; do echo " $sum $(stat -c %s "$file") $file"; done
} >"$root/buildinfo"
if [[ -z $version ]]; then
  mv "$root/buildinfo" "argtrace-$release.buildinfo"
  echo "rebuild: the release of $commit and its record in $out"
  exit 0
fi
moved=$(moved "$record" "$root")
root_was="the root was exactly the recorded one"
[[ -z $moved ]] || { echo "$moved"; root_was="the root had $(wc -l <<<"$moved") of the recorded packages at other versions (above)"; }
cp "$record" .
diff <(field Checksums-Sha256 "$record" | sort -k 3) <(field Checksums-Sha256 "$root/buildinfo" | sort -k 3) ||
  fail "$version differs from its record: the files above, as recorded (<) and as rebuilt (>); $root_was"
echo "rebuild: $version rebuilt in $out, every file as recorded; $root_was"
