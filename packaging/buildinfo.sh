#!/usr/bin/env bash
# Writes the build environment of a release, in the manner of Debian's
# .buildinfo (deb822), to standard output: the Debian packages, each with
# its version, of what the builds BUILD... ran and read, as each build
# tells it: its compiler and the compiler's own programs, its assembler,
# linker, archiver, objcopy and Windows resource compiler, the headers of
# its dependency files, the files of its link map; the programs that
# build and pack the release (make, the shell, CMake, tar, gzip, zip,
# dpkg-deb, find, touch, chmod); and the libraries that each program loads.
# Files from a later Debian release (setup/later-debian.sh) are named
# by the VERSION file beside them, and the packages fetched by checksum.
# Build-Date is the release's time stamp, EPOCH, so that the file repeats.
# Usage: buildinfo.sh VERSION EPOCH LATER_DEBIAN BUILD...
#
# `buildinfo.sh --compare FILE` instead says which packages of FILE this
# machine has at another version, or lacks, one a line; exit status 1 if
# any, 2 if FILE cannot be read or lists no package.
# `buildinfo.sh --traced TRACE FILE` says which packages of the files that
# the processes of TRACE (strace -f of a release build, with execve, openat
# and the calls that start processes) ran or opened FILE does not list; exit
# status 1 if any.
# `buildinfo.sh --field NAME FILE` prints the entries of FILE's field NAME,
# one a line. `buildinfo.sh --sums RECORD` prints the files that the record
# of a release RECORD (a folder of releases/) lists, with their checksums,
# as sha256sum reads them: its buildinfo's, or for a release recorded before
# its buildinfo held them (1.1.0), its SHA256SUMS.
set -euo pipefail
export LC_ALL=C

field() { awk -v name="$1:" '/^[^ ]/ { f = $1 } f == name && sub(/^ /, "") { sub(/,$/, ""); print }' "$2"; }
# owners FILE...: "PACKAGE FILE" for each package that owns each FILE. dpkg
# knows a file of a merged /usr by the path it was installed at, which may
# be /bin/tar for /usr/bin/tar: each is looked up both ways, all at once,
# and named without /usr.
owners() {
  local file queries=()
  for file; do
    queries+=("$file")
    [[ $file != /usr/* ]] || queries+=("${file#/usr}")
  done
  { dpkg-query --search "${queries[@]}" 2>/dev/null || true; } | grep -v '^diversion ' |
    awk -F': ' '{ sub(/^\/usr\//, "/", $2); n = split($1, p, ", "); for (i = 1; i <= n; i++) print p[i], $2 }'
}
listed() { field Installed-Build-Depends "$1" | sed 's/ .*//'; }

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
  status=0 fetched=()
  while read -r package version; do
    if [[ $package == */* ]]; then  # LATER_DEBIAN/FOLDER: "SUITE VERSION"
      here=$(cat "$package/VERSION" 2>/dev/null || echo none)
      fetched+=("$package/SHA256SUMS")
    else
      here=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null) || here=none
    fi
    [[ $here == "$version" ]] || { echo "$package: $version in the release, $here here"; status=1; }
  done < <({ field Installed-Build-Depends "$2"; field Fetched-Build-Depends "$2"; } | sed 's/ (= / /; s/)$//')
  # (A record before 1.2.0 holds no checksums of what was fetched.)
  if grep -q '^Fetched-Checksums-Sha256:$' "$2" &&
     ! cmp -s <(field Fetched-Checksums-Sha256 "$2" | sort) <(cat "${fetched[@]}" 2>/dev/null | sed 's/  / /' | sort); then
    echo "what was fetched from a later Debian release: other checksums here"
    status=1
  fi
  exit $status
elif [[ ${1:-} == --traced ]]; then
  # Every file named by a successful or unfinished execve or openat, but
  # those of the processes that write the record (this script and what it
  # starts), and but what a machine's settings load, whatever it builds:
  # /etc and the locales. And but git, which lists the files of a git work
  # tree for the source archive: a build from the source archive, or from
  # `git archive`, does without it and makes the same archive.
  mapfile -t files < <(awk '
    match($0, /(clone3?|v?fork)(\(| resumed>).*= [0-9]+$/) { parent[$NF] = $1 }
    /execve\("[^"]*\/buildinfo\.sh"/ { writer[$1] = 1 }
    /(execve|openat)\(/ && !/= -1 [A-Z]/ && match($0, /"\/[^"]*"/) { pid[++n] = $1; path[n] = substr($0, RSTART + 1, RLENGTH - 2) }
    END {
      for (i = 1; i <= n; i++) {
        for (p = pid[i]; p != "" && !(p in writer); p = parent[p]) {}
        if (p == "") print path[i]
      }
    }' "$2" | grep -v '^/etc/' | sort -u | xargs -r -d '\n' realpath -q -e -- | sort -u |
    grep -v -e '^/etc/' -e '^/usr/lib/locale/' -e '^/usr/bin/git$' |
    while read -r file; do [[ ! -f $file ]] || echo "$file"; done)
  # A file that packages share (a copyright file of Multi-Arch: same ones)
  # needs one of them listed.
  missing=$(owners "${files[@]}" | awk 'NR == FNR { listed[$1]; next }
    { owners[$2] = owners[$2] " " $1 } $1 in listed { found[$2] }
    END { for (file in owners) if (!(file in found)) print file ":" owners[file] }' <(listed "$3") - | sort)
  [[ -z $missing ]] || { echo "the build ran or read these files, of no package that $3 lists:"; echo "$missing"; exit 1; }
  exit 0
fi

version=$1 epoch=$2 later_debian=$3
shift 3
paths=() programs=()
cache() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }
for build in "$@"; do
  cxx=$(cache CMAKE_CXX_COMPILER "$build")
  rc=$(cache CMAKE_RC_COMPILER "$build")
  # windres preprocesses with the C compiler beside it.
  programs+=("$cxx" ${rc:+"$rc" "${cxx%g++}gcc"} "$(cache CMAKE_OBJCOPY "$build")" "$(cache CMAKE_AR "$build")")
  for program in cc1 cc1plus collect2 as ld lto-wrapper; do programs+=("$("$cxx" -print-prog-name=$program)"); done
  programs+=("$(dirname "${programs[-1]}")/liblto_plugin.so")
  mapfile -t -O ${#paths[@]} paths < <(find "$build/CMakeFiles" -name '*.d' -exec cat {} + |
    tr -s ' \\' '\n\n' | grep -e '^/usr/' -e "^$later_debian/")
  # The copyright files that the notices quote.
  [[ ! -f $build/embedded.cmake ]] ||
    mapfile -t -O ${#paths[@]} paths < <(sed -n 's/^set(embedded_.*_copyright "\(.*\)")$/\1/p' "$build/embedded.cmake")
  [[ ! -f $build/argtrace.map ]] ||
    mapfile -t -O ${#paths[@]} paths < <(sed -n 's/^LOAD \(\/[^ ]*\)$/\1/p; s/^\(\/[^ (]*\.a\)(.*/\1/p' "$build/argtrace.map")
done
# ld loads every plugin of its bfd-plugins folders (which claim no object
# of these builds).
shopt -s nullglob
programs+=(make sh cmake tar gzip zip dpkg-deb find touch chmod /usr/lib/bfd-plugins/* /usr/*/lib/bfd-plugins/*)
# Each program, and the libraries it loads (ldd, a few at a time; not those
# that the environment preloads, as faketime does).
mapfile -t programs < <(printf '%s\n' "${programs[@]}" | grep . | sort -u)
for i in "${!programs[@]}"; do
  [[ ${programs[i]} == /* ]] || programs[i]=$(command -v "${programs[i]}")
done
paths+=("${programs[@]}")
mapfile -t -O ${#paths[@]} paths < <(printf '%s\n' "${programs[@]}" | xargs -d '\n' -n 8 -P "$(nproc)" env -u LD_PRELOAD ldd 2>/dev/null |
  sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p; s/^\t\(\/[^ ]*\) .*/\1/p')
mapfile -t paths < <(printf '%s\n' "${paths[@]}" | sort -u)
# A link by which the build found a program (aarch64-linux-gnu-g++) may be
# another package's than the program (g++-aarch64-linux-gnu): both belong
# to the environment, where dpkg knows the link.
links=()
for path in "${paths[@]}"; do [[ ! -L $path ]] || links+=("$path"); done
mapfile -t real < <(realpath -- "${paths[@]}" | sort -u)
files=() fetched=()
for file in "${real[@]}"; do
  if [[ $file == "$later_debian"/* ]]; then
    file=${file#"$later_debian"/}
    fetched+=("$later_debian/${file%%/*}")
  else
    files+=("$file")
  fi
done

owned=$(owners "${files[@]}" "${links[@]}")
unowned=$(printf '%s\n' "${files[@]#/usr}" | sort | join -v 1 - <(awk '{ print $2 }' <<<"$owned" | sort -u))
[[ -z $unowned ]] || { echo "buildinfo: of no Debian package: $unowned" >&2; exit 1; }
packages=($(awk '{ print $1 }' <<<"$owned"))

echo "Format: 1.0"
echo "Source: argtrace"
echo "Version: $version"
echo "Build-Architecture: $(dpkg --print-architecture)"
echo "Build-Date: $(date -u -R -d "@$epoch")"
echo "Installed-Build-Depends:"
dpkg-query -W -f='${binary:Package} ${Version}\n' $(printf '%s\n' "${packages[@]}" | sort -u) |
  sort -u | sed 's/^\([^ ]*\) \(.*\)/ \1 (= \2),/; $s/,$//'
if ((${#fetched[@]})); then
  mapfile -t fetched < <(printf '%s\n' "${fetched[@]}" | sort -u)
  echo "Fetched-Build-Depends:"
  for folder in "${fetched[@]}"; do
    echo " $folder (= $(cat "$folder/VERSION")),"
  done | sed '$s/,$//'
  echo "Fetched-Checksums-Sha256:"
  for folder in "${fetched[@]}"; do
    sed 's/^\([^ ]*\)  / \1 /' "$folder/SHA256SUMS"
  done
fi
