#!/usr/bin/env bash
# Usage: sudo setup/wine32.sh   (safe to run again)
#        setup/wine32.sh --folder   prints where the loader goes
# Sets this machine up to run 32-bit Windows programs as argtrace-wine32, so that the tests run the
# shipped 32-bit argtrace.exe itself.
# Some kernels run no 32-bit code, so 32-bit programs go to qemu-i386 through binfmt_misc, whatever the
# kernel. The loader is taken out of wine32: installed, it would make the system's `wine` the 32-bit one.
set -euo pipefail

folder=/opt/argtrace-wine32
if [[ ${1:-} == --folder ]]; then
  echo "$folder"
  exit 0
fi
step() { echo "wine32: $*"; }
fail() { echo "wine32: FAILED: $*" >&2; exit 1; }

[[ $(id -u) == 0 ]] || fail "needs root (apt-get, dpkg and binfmt_misc)"
export DEBIAN_FRONTEND=noninteractive

wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) ||
  fail "wine64 is not installed (apt-get install wine wine64)"

# qemu 8 or newer, from backports: 7.2 (Debian 12's own) needs about a minute to start each wine process.
qemu_major() { qemu-i386 --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\).*/\1/p'; }
if [[ $(qemu_major) -lt 8 ]]; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  sources=/etc/apt/sources.list.d/$codename-backports.sources
  if [[ ! -e $sources ]]; then
    archive=$("$(dirname "$0")/debian-archive.sh" "$codename") ||
      fail "no archive to reuse for backports"
    archive=$(cut -d' ' -f2 <<<"$archive")
    step "adding $codename-backports from $archive"
    printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: %s\n' \
      "$archive" "$codename" /usr/share/keyrings/debian-archive-keyring.gpg >"$sources"
  fi
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  step "adding the i386 architecture"
  dpkg --add-architecture i386
fi
if [[ $(qemu_major) -lt 8 || ! -x $folder/lib/wine/wine ||
      $(dpkg-query -W -f='${Version}' libwine:i386 2>/dev/null) != "$wine_version" ]]; then
  step "updating package lists"
  apt-get update -q >/dev/null || fail "apt-get update"
fi

if [[ $(qemu_major) -lt 8 ]]; then
  step "installing qemu-user from $codename-backports"
  apt-get install -y -q --no-install-recommends "qemu-user/$codename-backports" >/dev/null ||
    fail "apt-get install qemu-user/$codename-backports"
fi
[[ $(qemu_major) -ge 8 ]] || fail "qemu-i386 is version '$(qemu_major)', 8 or newer is needed"

if [[ $(dpkg-query -W -f='${Version}' libwine:i386 2>/dev/null) != "$wine_version" ]]; then
  step "installing libwine:i386 $wine_version"
  apt-get install -y -q --no-install-recommends "libwine:i386=$wine_version" >/dev/null ||
    fail "apt-get install libwine:i386=$wine_version"
fi

# wine's own layout, so that the 32-bit loader finds wine64, wineserver and the libraries beside it.
if [[ ! -x $folder/lib/wine/wine ]]; then
  step "taking the 32-bit loader out of wine32:i386 $wine_version into $folder"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get -o APT::Sandbox::User=root download -q "wine32:i386=$wine_version" >/dev/null) ||
    fail "apt-get download wine32:i386=$wine_version"
  dpkg -x "$work"/wine32_*.deb "$work/root"
  mkdir -p "$folder/lib/wine" "$folder/share"
  install -m 755 "$work/root/usr/lib/wine/wine" "$folder/lib/wine/wine"
  install -m 755 /usr/lib/wine/wine64 "$folder/lib/wine/wine64"
  ln -sfn /usr/lib/wine/wineserver64 "$folder/lib/wine/wineserver"
  ln -sfn /usr/lib/i386-linux-gnu "$folder/lib/i386-linux-gnu"
  ln -sfn /usr/lib/x86_64-linux-gnu "$folder/lib/x86_64-linux-gnu"
  ln -sfn /usr/share/wine "$folder/share/wine"
fi

# Hand i386 ELF programs to qemu. The registration does not survive a reboot.
binfmt=/proc/sys/fs/binfmt_misc
if [[ ! -e $binfmt/register ]]; then
  step "mounting binfmt_misc"
  mount -t binfmt_misc binfmt_misc "$binfmt" || fail "cannot mount binfmt_misc on $binfmt"
fi
interpreter=/usr/libexec/qemu-binfmt/i386-binfmt-P
[[ -x $interpreter ]] || fail "$interpreter is missing (qemu-user too old?)"
if [[ ! -e $binfmt/qemu-i386 ]]; then
  step "registering i386 programs with qemu"
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":qemu-i386:M::$magic:$mask:$interpreter:OPF" >"$binfmt/register" ||
    fail "cannot register with $binfmt/register"
fi

command=/usr/local/bin/argtrace-wine32
printf '#!/bin/sh\n# wine'"'"'s 32-bit loader, set up by argtrace'"'"'s setup/wine32.sh\nexec %s "$@"\n' \
  "$folder/lib/wine/wine" >"$command"
chmod 755 "$command"

"$command" --version >/dev/null 2>&1 ||
  fail "$folder/lib/wine/wine does not start"
step "ready: $command runs 32-bit Windows programs ($(qemu-i386 --version | head -n 1))"
