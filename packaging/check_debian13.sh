#!/usr/bin/env bash
# Checks the project with Debian 13's tools, in a Debian 13 (trixie) root
# that mmdebstrap makes from the archive this machine's apt uses: the
# sources formatted as clang-format wants and clean by clang-tidy, as with
# Debian 12's; a plain and a developer configure without a CMake warning;
# the Debian packages in PACKAGES clean by lintian with the package check's
# flags (packaging/lintian.sh).
# Needs root (mmdebstrap, chroot). Usage: packaging/check_debian13.sh PACKAGES
# The root is made anew each time, in a temporary folder, and removed.
set -euo pipefail
packages=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/..")
fail() { echo "check_debian13: FAILED: $*" >&2; exit 1; }

archive=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null) || true
[[ -n $archive ]] || fail "no URIs: line in /etc/apt/sources.list.d/debian.sources to take the archive from"
root=$(mktemp -d)
trap 'umount "$root/proc" 2>/dev/null || true; rm -rf "$root"' EXIT
echo "== a Debian 13 root, in $root"
mmdebstrap --quiet --variant=apt --include=cmake,g++,make,libgtest-dev,strace,clang-format,clang-tidy,lintian \
  trixie "$root" "$archive" || fail "mmdebstrap"
mount -t proc proc "$root/proc"

# The project's files, as the source archive holds them, and the packages.
mkdir "$root/src" "$root/packages"
(cd "$source_dir" &&
 if git rev-parse --git-dir >/dev/null 2>&1; then git ls-files -z; else
   find . -path ./build -prune -o -type f -print0; fi) |
  (cd "$source_dir" && tar --null --files-from=- -c) | tar -x -C "$root/src"
cp "$packages"/*.deb "$root/packages/"

chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 bash -euo pipefail -c '
cd /src
sources() { find src tests -name "*.cpp" -o -name "*.hpp"; }
echo "== clang-format $(clang-format --version | grep -o "[0-9][0-9.]*" | head -n 1)"
sources | xargs clang-format --dry-run --Werror
echo "every source formatted"
echo "== cmake $(cmake --version | head -n 1 | grep -o "[0-9][0-9.]*")"
for configure in "-B /tmp/plain -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" "--preset dev"; do
  cmake -S . $configure >/tmp/configure.log 2>&1 || { cat /tmp/configure.log; exit 1; }
  if grep -A 8 "CMake .*Warning" /tmp/configure.log; then echo "cmake $configure warns (above)"; exit 1; fi
  echo "cmake $configure: no warning"
done
cmake --build /tmp/plain >/dev/null
echo "== clang-tidy $(clang-tidy --version | grep -o "version [0-9][0-9.]*" | head -n 1)"
sources | grep "\.cpp$" | grep -v "^tests/windows/" | xargs -n 1 clang-tidy -p /tmp/plain --quiet
echo "every source clean"
echo "== lintian $(lintian --print-version)"
packaging/lintian.sh /packages/*.deb
' || fail "the checks in Debian 13 (above)"
echo "check_debian13: all pass"
