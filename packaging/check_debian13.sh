#!/usr/bin/env bash
# Usage: packaging/check_debian13.sh DIR [DEB...]   (needs root: mmdebstrap, chroot)
# Debian 13's verdicts on the release in DIR: src/ and tests/ by clang-format and clang-tidy (but
# tests/windows/), configures, lintian on its packages and the DEBs, the bill of materials. The
# root is kept, and made anew when its list of packages changes.
set -euo pipefail
source_dir=$(realpath "$(dirname "$0")/..")
fail() { echo "check_debian13: FAILED: $*" >&2; exit 1; }
root=/opt/argtrace-debian13
packages=(cmake g++ make ninja-build libgtest-dev strace clang-format clang-tidy lintian python3-cyclonedx-lib python3-jsonschema)
# One run at a time: a second waits while the first makes the root or uses it.
exec 9>/run/lock/argtrace-debian13.lock
flock 9
if [[ $(cat "$root/.argtrace-include" 2>/dev/null) != "${packages[*]}" ]]; then
  rm -rf "$root"
  "$source_dir/setup/root.sh" trixie "$root" essential "${packages[@]}" || { rm -f "$root.lock"; fail "no Debian 13 root (above)"; }
  echo "${packages[*]}" >"$root/.argtrace-include"
fi
work=$(mktemp -d "$root/tmp/check.XXXXXX")
trap 'umount "$root/proc" 2>/dev/null || true; rm -rf "$work"' EXIT
mount -t proc proc "$root/proc"
bom=$(cd "$1" && echo argtrace-*.cdx.json)
mkdir "$work/src" "$work/packages"
tar -xzf "$1/${bom%.cdx.json}.tar.gz" --strip-components=1 -C "$work/src"
cp -t "$work/packages" "$1"/*.deb "$1/$bom" "${@:2}"  # fails where two share a name
# Each file checked is named as "TOOL FILE" once its check passed: CI holds the names to the files.
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 bash -euo pipefail -c '
cd "$1/src"
sources=$(find src tests -name "*.cpp" -o -name "*.hpp" | sort)
echo "== clang-format $(clang-format --version | grep -o "[0-9][0-9.]*" | head -n 1)"
for source in $sources; do clang-format --dry-run --Werror "$source"; echo "clang-format $source"; done
echo "== cmake $(cmake --version | head -n 1 | grep -o "[0-9][0-9.]*")"
# The dev preset fails on a warning of CMake'"'"'s.
for configure in "-B $1/plain -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" "--preset dev"; do
  cmake -S . $configure >"$1/configure.log" 2>&1 || { cat "$1/configure.log"; exit 1; }
  echo "cmake $configure"
done
echo "== clang-tidy $(clang-tidy --version | grep -o "version [0-9][0-9.]*" | head -n 1)"
grep "\.cpp$" <<<"$sources" | grep -v "^tests/windows/" |
  xargs -P "$(nproc)" -I {} sh -c "clang-tidy -p $1/plain --quiet {} && echo \"clang-tidy {}\""
cd "$1/packages"
echo "== lintian $(lintian --print-version)"
TMPDIR="$1" lintian --fail-on error,warning,info,pedantic --display-level ">=pedantic" ./*.deb  # all at once: its start is most of its time
printf "lintian %s\n" *.deb
python3 "$1/src/packaging/check_bom.py" "$2"
echo "cyclonedx $2"
' check "${work#"$root"}" "$bom" || fail "the checks in Debian 13 (above)"
echo "check_debian13: all pass"
