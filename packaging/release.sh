#!/usr/bin/env bash
# Usage: [GIT=PATH] packaging/release.sh CMAKE SOURCE BUILD VERSION EPOCH OUT [PROGRAM...]
# The release in OUT from each PROGRAM's build, BUILD/PROGRAM: zips, tarballs, .debs, the source archive,
# the bill of materials, SHA256SUMS; in OUT.partial until done. GIT empty: the source archive without git.
# Every archive: name order, owned by root, modes 644 or 755, times SOURCE_DATE_EPOCH or else EPOCH.
set -euo pipefail
cmake=$1 source=$(realpath "$2") build=$(realpath "$3") version=$4 epoch=$5 out=$(realpath -m "$6")
shift 6
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$epoch} LC_ALL=C TZ=UTC0  # TZ: a zip holds local times
partial=$out.partial stage=$out.stage  # beside OUT: a build stages in its folder, whose file order reprotest varies
rm -rf "$out" "$partial" "$stage"
trap 'rm -rf "$stage"' EXIT
mkdir "$partial" "$stage"

settle() {  # TREE: the modes and times that every archive holds
  chmod -R a+rX,u+w,go-w "$1"
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
put() {  # PROGRAM TREE COMPONENT...: the program's install components in TREE
  for component in "${@:3}"; do "$cmake" --install "$build/$1" --prefix "$2" --component "$component" >/dev/null; done
}
targz() {  # ARCHIVE TAR_ARGUMENT...: gzipped without a name or time inside
  tar --create --file=- --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" "${@:2}" |
    gzip -9n >"$partial/$1"
}

programs=$("$cmake" -D PRINT=programs -P "$source/cmake/programs.cmake")
declare -A program_of=()
for name; do
  top=argtrace-$version-$name
  if [[ $name == windows-* ]]; then
    "$cmake" --install "$build/$name" --prefix "$stage/$top" >/dev/null
    settle "$stage/$top"
    (cd "$stage" && find "$top" | sort | zip -X -9 -q "$partial/$top.zip" -@)
    program_of[$top.zip]=$name
    continue
  fi
  put "$name" "$stage/$top" program license tarball
  settle "$stage/$top"
  targz "$top.tar.gz" -C "$stage" --sort=name -- "$top"
  program_of[$top.tar.gz]=$name

  # One .deb for each of Debian's names for the processor, all of one tree but the control file.
  deb=$stage/deb-$name
  put "$name" "$deb/usr" program debian
  mkdir "$deb/DEBIAN"
  (cd "$deb" && find usr -type f | sort | xargs md5sum) >"$deb/DEBIAN/md5sums"
  built_using=$(cut -d ' ' -f 1,2 "$build/$name/embedded.txt" | xargs printf ', %s (= %s)')
  for arch in $(awk -v name="$name" '$1 == name { gsub(",", " ", $2); print $2 }' <<<"$programs"); do
    # The release's version, not the changelog's Debian revision: so no Source field names that.
    dpkg-gencontrol -c"$source/debian/control" -l"$source/debian/changelog" -f"$stage/files" -P"$deb" \
      -v"$version" -DArchitecture="$arch" -DStatic-Built-Using="${built_using#, }" \
      -Vshlibs:Depends= -Vmisc:Depends= -USource
    settle "$deb"
    dpkg-deb --root-owner-group -Zgzip --build "$deb" "$partial/argtrace_${version}_$arch.deb" >/dev/null
    program_of[argtrace_${version}_$arch.deb]=$name
  done
done

# The source archive: what git tracks or, unpacked from it, all but the build folders (not entered: they
# hold thousands of files and links out of the tree); a link as a link (S), so it makes itself again.
# Not releases/: a record is made after the release it records, and would change it.
cd "$source"
if [[ -e .git ]] && command -v "${GIT-git}" >/dev/null; then
  "${GIT-git}" ls-files
else
  find . -path ./.git -prune -o -path ./build -prune -o -path "./${build#"$source"/}" -prune -o ! -type d -printf '%P\n'
fi | grep -v '^releases/' | sort >"$stage/source-files"
targz "argtrace-$version.tar.gz" --no-recursion --verbatim-files-from --files-from="$stage/source-files" \
  --transform="s,^,argtrace-$version/,S" --mode=a+rX,u+w,go-w

# bom FILE...: the bill of materials (CycloneDX), a line for each file; sed puts the commas between them.
bom() {
  printf '{"bomFormat": "CycloneDX", "specVersion": "1.5", "version": 1,\n'
  printf ' "metadata": {"timestamp": "%s", "component": {"type": "application", "bom-ref": "argtrace",\n' \
    "$(date -u -d "@$SOURCE_DATE_EPOCH" +%FT%TZ)"
  printf '  "name": "argtrace", "version": "%s", "licenses": [{"expression": "MIT"}]}},\n "components": [\n' "$version"
  for file; do
    parts=""
    [[ -z ${program_of[$file]:-} ]] ||
      while read -r part part_version _ licence; do
        # Of a Debian version's characters, the package URL standard percent-encodes "+".
        parts+="${parts:+, }{\"type\": \"library\", \"bom-ref\": \"$file/$part\", \"name\": \"$part\", \"version\": \"$part_version\","
        parts+=" \"purl\": \"pkg:deb/debian/$part@${part_version//+/%2B}?arch=source\", \"licenses\": [{\"expression\": \"$licence\"}]}"
      done <"$build/${program_of[$file]}/embedded.txt"
    printf '  {"type": "file", "bom-ref": "%s", "name": "%s", "hashes": [{"alg": "SHA-256", "content": "%s"}],\n   "components": [%s]}\n' \
      "$file" "$file" "$(sha256sum <"$file" | cut -d ' ' -f 1)" "$parts"
  done | sed '$!s/}$/},/'
  printf ' ]\n}\n'
}
cd "$partial"
if [[ "$*" == "$(cut -d ' ' -f 1 <<<"$programs" | xargs)" ]]; then  # every program's packages
  bom * >"argtrace-$version.cdx.json"
fi
sha256sum -- * >SHA256SUMS
mv "$partial" "$out"
echo "Packages in $out"
