#!/usr/bin/python3
"""Checks the bill of materials BOM: valid by CycloneDX's schema for its
version, as Debian's python3-cyclonedx-lib validates it; each part's package
URL one that python3-packageurl reads and writes back unchanged, naming a
Debian source package (arch=source) by the part's name and version.

Usage: check_bom.py BOM
"""
import json
import sys

from cyclonedx.schema import SchemaVersion
from cyclonedx.validation.json import JsonStrictValidator
from packageurl import PackageURL


def purl_faults(part):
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


def main(path):
    with open(path, encoding="utf-8") as file:
        text = file.read()
    bom = json.loads(text)
    version = SchemaVersion.from_version(bom["specVersion"])
    error = JsonStrictValidator(version).validate_str(text)
    faults = [str(error)] if error else []
    faults += [fault for file in bom["components"] for part in file["components"]
               for fault in purl_faults(part)]
    for fault in faults:
        print(f"{path}: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
