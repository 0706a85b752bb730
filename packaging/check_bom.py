#!/usr/bin/python3
"""Checks the bill of materials BOM: valid by CycloneDX's own JSON schema for
its version, as Debian's python3-cyclonedx-lib holds it in PACKAGES (a
dist-packages folder, which also holds Debian's python3-packageurl); each
part's package URL one that the package URL library reads and writes back
unchanged, naming a Debian source package (arch=source) by the part's name
and version. Prints each file and the parts inside its program, as
"FILE: NAME (= VERSION), ...".

Usage: check_bom.py PACKAGES BOM
"""
import json
import pathlib
import sys

import jsonschema


def purl_faults(part, PackageURL):
    """What is wrong with PART's package URL, if anything."""
    text = part["purl"]
    try:
        purl = PackageURL.from_string(text)
    except ValueError as error:
        return [f"{text}: {error}"]
    faults = []
    if purl.to_string() != text:
        faults.append(f"{text} is written {purl.to_string()} by the standard")
    expected = ("deb", "debian", part["name"], part["version"], {"arch": "source"})
    if (purl.type, purl.namespace, purl.name, purl.version, purl.qualifiers) != expected:
        faults.append(f"{text} does not name the source package {part['name']} {part['version']}")
    return faults


def main(packages, bom_path):
    schemas = packages / "cyclonedx/schema/_res"
    if not schemas.is_dir():
        print(f"no CycloneDX schemas in {schemas} (sudo cmake/fetch-later-debian.sh fetches them)",
              file=sys.stderr)
        return 1
    sys.path.insert(0, str(packages))
    from packageurl import PackageURL  # pylint: disable=import-outside-toplevel
    bom = json.loads(bom_path.read_text())
    load = lambda name: json.loads((schemas / name).read_text())
    schema = load(f"bom-{bom['specVersion']}.SNAPSHOT.schema.json")
    # The schema refers to its two neighbours by their file names.
    base = schema["$id"].rsplit("/", 1)[0]
    store = {f"{base}/{name}": load(name)
             for name in ("spdx.SNAPSHOT.schema.json", "jsf-0.82.SNAPSHOT.schema.json")}
    validator = jsonschema.Draft7Validator(
        schema, resolver=jsonschema.RefResolver.from_schema(schema, store=store),
        format_checker=jsonschema.FormatChecker())
    errors = sorted(validator.iter_errors(bom), key=str)
    for error in errors:
        print(f"{bom_path.name}: {'/'.join(map(str, error.absolute_path))}: {error.message}",
              file=sys.stderr)
    if errors:
        return 1

    faults = [fault for file in bom["components"] for part in file["components"]
              for fault in purl_faults(part, PackageURL)]
    for fault in faults:
        print(f"{bom_path.name}: {fault}", file=sys.stderr)
    if faults:
        return 1
    for file in bom["components"]:
        parts = ", ".join(f"{part['name']} (= {part['version']})" for part in file["components"])
        print(f"{file['name']}: {parts}")
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])))
