#!/usr/bin/env bash
# Usage: sudo setup/wine32.sh   (safe to run again)
#        setup/wine32.sh --folder   prints where the loader goes
# Sets this machine up to run 32-bit Windows programs as argtrace-wine32, so that the tests run the
# shipped 32-bit argtrace.exe itself.
# Some kernels run no 32-bit code, so 32-bit programs go to qemu-i386 through binfmt_misc, whatever the
# kernel. The loader is taken out of wine32: installed, it would make the system's `wine` the 32-bit one.
set -euo pipefail
folder=/opt/argtrace-wine32
[[ ${1:-} != --folder ]] || { echo "$folder"; exit 0; }
fail() { echo "wine32: FAILED: $*" >&2; exit 1; }
[[ $(id -u) == 0 ]] || fail "needs root (apt-get, dpkg and binfmt_misc)"
wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) || fail "wine64 is not installed (apt-get install wine wine64)"
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
qemu_major() { qemu-i386 --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\).*/\1/p'; }
# qemu 8 or newer, from backports: 7.2 (Debian 12's own) needs about a minute to start each wine process.
missing=()
[[ $(qemu_major) -ge 8 ]] || missing+=("qemu-user/$codename-backports")
[[ $(dpkg-query -W -f='${Version}' libwine:i386 2>/dev/null) == "$wine_version" ]] || missing+=("libwine:i386=$wine_version")
if ((${#missing[@]})) || [[ ! -x $folder/lib/wine/wine ]]; then
  sources=/etc/apt/sources.list.d/$codename-backports.sources
  if [[ ${missing[*]} == *backports* && ! -e $sources ]]; then
    archive=$("$(dirname "$0")/debian-archive.sh" "$codename" | cut -d' ' -f2) || fail "no archive to reuse for backports"
    printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: %s\n' \
      "$archive" "$codename" /usr/share/keyrings/debian-archive-keyring.gpg >"$sources"
  fi
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  echo "wine32: installing ${missing[*]:-nothing}, for wine $wine_version"
  apt-get update -q >/dev/null || fail "apt-get update"
  ((${#missing[@]} == 0)) || DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}" >/dev/null || fail "apt-get install ${missing[*]}"
fi
[[ $(qemu_major) -ge 8 ]] || fail "qemu-i386 is version '$(qemu_major)', 8 or newer is needed"
# wine's own layout, so that the 32-bit loader finds wine64, wineserver and the libraries beside it.
if [[ ! -x $folder/lib/wine/wine ]]; then
  echo "wine32: taking the 32-bit loader out of wine32:i386 $wine_version into $folder"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get -o APT::Sandbox::User=root download -q "wine32:i386=$wine_version" >/dev/null) ||
    fail "apt-get download wine32:i386=$wine_version"
  dpkg -x "$work"/wine32_*.deb "$work/root"
  mkdir -p "$folder/lib/wine" "$folder/share"
  install -m 755 "$work/root/usr/lib/wine/wine" /usr/lib/wine/wine64 "$folder/lib/wine/"
  ln -sfn /usr/lib/wine/wineserver64 "$folder/lib/wine/wineserver"
  ln -sf /usr/lib/i386-linux-gnu /usr/lib/x86_64-linux-gnu "$folder/lib/"
  ln -sfn /usr/share/wine "$folder/share/wine"
fi
# Hand i386 ELF programs to qemu. The registration does not survive a reboot.
binfmt=/proc/sys/fs/binfmt_misc
[[ -e $binfmt/register ]] || mount -t binfmt_misc binfmt_misc "$binfmt" || fail "cannot mount binfmt_misc on $binfmt"
interpreter=/usr/libexec/qemu-binfmt/i386-binfmt-P
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
[[ -e $binfmt/qemu-i386 ]] || echo ":qemu-i386:M::$magic:$mask:$interpreter:OPF" >"$binfmt/register" ||
  fail "cannot register with $binfmt/register"
command=/usr/local/bin/argtrace-wine32
printf '#!/bin/sh\n# wine'"'"'s 32-bit loader, set up by argtrace'"'"'s setup/wine32.sh\nexec %s "$@"\n' \
  "$folder/lib/wine/wine" >"$command"
chmod 755 "$command"
"$command" --version >/dev/null 2>&1 || fail "$folder/lib/wine/wine does not start"
echo "wine32: ready: $command runs 32-bit Windows programs ($(qemu-i386 --version | head -n 1))"
