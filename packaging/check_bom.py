#!/usr/bin/python3
"""Checks the bill of materials of the release in DIR, its one *.cdx.json:
valid by CycloneDX's own JSON schema for its version, as SCHEMAS (the
schema folder of Debian's python3-cyclonedx-lib) holds it; listing every
file of SHA256SUMS but itself, with the same SHA-256, and no other. Prints
each file and the parts inside its program, as "FILE: NAME (= VERSION), ...".

Usage: check_bom.py SCHEMAS DIR
"""
import json
import pathlib
import sys

import jsonschema


def main(schemas, release):
    bom_path, = release.glob("*.cdx.json")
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

    sums = dict(reversed(line.split("  ", 1))
                for line in (release / "SHA256SUMS").read_text().splitlines())
    del sums[bom_path.name]
    listed = {file["name"]: file["hashes"][0]["content"] for file in bom["components"]}
    if listed != sums:
        print(f"{bom_path.name} lists {sorted(listed.items())}, SHA256SUMS {sorted(sums.items())}",
              file=sys.stderr)
        return 1
    for file in bom["components"]:
        parts = ", ".join(f"{part['name']} (= {part['version']})" for part in file["components"])
        print(f"{file['name']}: {parts}")
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])))
