#!/usr/bin/env bash
# Writes the build environment of a release, in the manner of Debian's
# .buildinfo (deb822), to standard output: the Debian packages, each with
# its version, of the programs and files the builds BUILD... used: each
# one's compiler, the compiler's own programs, its assembler and linker,
# the files its link loaded (C library, start-up files, compiler run-time:
# its link map), objcopy and the Windows resource compiler; and the
# programs that pack the release (CMake, make, tar, gzip, zip, dpkg-deb,
# find, touch). Files from a later Debian release
# (cmake/fetch-later-debian.sh) are named by the VERSION file beside them,
# and the packages fetched by their checksums.
# Build-Date is the release's time stamp, EPOCH, so that the file repeats.
# Usage: buildinfo.sh VERSION EPOCH LATER_DEBIAN BUILD...
#
# `buildinfo.sh --compare FILE` instead says which packages of FILE this
# machine has at another version, or lacks, one a line; exit status 1 if
# any, 2 if FILE cannot be read or lists no package.
# `buildinfo.sh --field NAME FILE` prints the entries of FILE's field NAME,
# one a line. `buildinfo.sh --sums RECORD` prints the files that the record
# of a release RECORD (a folder of releases/) lists, with their checksums,
# as sha256sum reads them: its buildinfo's, or for a release recorded before
# its buildinfo held them (1.1.0), its SHA256SUMS.
set -euo pipefail

field() { awk -v name="$1:" '/^[^ ]/ { f = $1 } f == name && sub(/^ /, "") { sub(/,$/, ""); print }' "$2"; }
if [[ ${1:-} == --field ]]; then
  field "$2" "$3"
  exit
elif [[ ${1:-} == --sums ]]; then
  if [[ -e $2/SHA256SUMS ]]; then
    cat "$2/SHA256SUMS"
  else
    field Checksums-Sha256 "$2"/*.buildinfo | awk '{ print $1 "  " $3 }'
  fi
  exit
elif [[ ${1:-} == --compare ]]; then
  grep -q '^Installed-Build-Depends:$' "$2" || { echo "buildinfo: no packages listed in $2" >&2; exit 2; }
  status=0
  while read -r package version; do
    if [[ $package == */* ]]; then  # LATER_DEBIAN/FOLDER: "SUITE VERSION"
      here=$(cat "$package/VERSION" 2>/dev/null || echo none)
    else
      here=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null) || here=none
    fi
    [[ $here == "$version" ]] || { echo "$package: $version in the release, $here here"; status=1; }
  done < <({ field Installed-Build-Depends "$2"; field Fetched-Build-Depends "$2"; } | sed 's/ (= / /; s/)$//')
  exit $status
fi

version=$1 epoch=$2 later_debian=$3
shift 3
files=() fetched=() links=()
cache() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }
add() { # FILE-OR-COMMAND...
  local file
  for file in "$@"; do
    [[ -n $file ]] || continue
    [[ $file == /* ]] || file=$(command -v "$file")
    # A link by which the build found a program (aarch64-linux-gnu-g++)
    # may be another package's than the program (g++-aarch64-linux-gnu):
    # both belong to the environment, where dpkg knows the link.
    [[ ! -L $file ]] || links+=("$file")
    file=$(realpath "$file")
    if [[ $file == "$later_debian"/* ]]; then
      file=${file#"$later_debian"/}
      fetched+=("$later_debian/${file%%/*}")
    else
      files+=("$file")
    fi
  done
}
for build in "$@"; do
  cxx=$(cache CMAKE_CXX_COMPILER "$build")
  add "$cxx" "$(cache CMAKE_OBJCOPY "$build")" "$(cache CMAKE_RC_COMPILER "$build")"
  for program in cc1plus collect2 as ld; do add "$("$cxx" -print-prog-name=$program)"; done
  [[ ! -f $build/argtrace.map ]] ||
    add $(sed -n 's/^LOAD \(\/[^ ]*\)$/\1/p; s/^\(\/[^ (]*\.a\)(.*/\1/p' "$build/argtrace.map" | sort -u)
done
add cmake make tar gzip zip dpkg-deb find touch
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u)

# dpkg knows a file of a merged /usr by the path it was installed at, which
# may be /bin/tar for /usr/bin/tar: each is looked up both ways, all at once.
queries=()
for file in "${files[@]}"; do
  queries+=("$file")
  [[ $file != /usr/* ]] || queries+=("${file#/usr}")
done
owners=$(dpkg-query --search "${queries[@]}" "${links[@]}" 2>/dev/null || true)
packages=()
for link in "${links[@]}"; do
  owner=$(awk -v a="$link" -F': ' '$2 == a { print $1; exit }' <<<"$owners")
  packages+=(${owner//,/ })
done
for file in "${files[@]}"; do
  owner=$(awk -v a="$file" -v b="${file#/usr}" -F': ' '$2 == a || $2 == b { print $1; exit }' <<<"$owners")
  [[ -n $owner ]] || { echo "buildinfo: $file belongs to no Debian package" >&2; exit 1; }
  packages+=(${owner//,/ })
done

echo "Format: 1.0"
echo "Source: argtrace"
echo "Version: $version"
echo "Build-Architecture: $(dpkg --print-architecture)"
echo "Build-Date: $(LC_ALL=C date -u -R -d "@$epoch")"
echo "Installed-Build-Depends:"
dpkg-query -W -f='${binary:Package} ${Version}\n' $(printf '%s\n' "${packages[@]}" | sort -u) |
  LC_ALL=C sort -u | sed 's/^\([^ ]*\) \(.*\)/ \1 (= \2),/; $s/,$//'
if ((${#fetched[@]})); then
  echo "Fetched-Build-Depends:"
  for folder in $(printf '%s\n' "${fetched[@]}" | LC_ALL=C sort -u); do
    echo " $folder (= $(cat "$folder/VERSION")),"
  done | sed '$s/,$//'
  echo "Fetched-Checksums-Sha256:"
  for folder in $(printf '%s\n' "${fetched[@]}" | LC_ALL=C sort -u); do
    sed 's/^\([^ ]*\)  / \1 /' "$folder/SHA256SUMS"
  done
fi
