#!/usr/bin/python3
# Usage: check_bom.py BOM. Valid by CycloneDX's schema, as Debian's python3-cyclonedx-lib validates it; each
# part's package URL read and written back unchanged by python3-packageurl, naming its Debian source package.
import json
import sys

from cyclonedx.schema import SchemaVersion
from cyclonedx.validation.json import JsonStrictValidator
from packageurl import PackageURL

path = sys.argv[1]
with open(path, encoding="utf-8") as file:
    text = file.read()
bom = json.loads(text)
error = JsonStrictValidator(SchemaVersion.from_version(bom["specVersion"])).validate_str(text)
faults = [str(error)] if error else []
for part in (part for file in bom["components"] for part in file["components"]):
    try:
        purl = PackageURL.from_string(part["purl"])
    except ValueError as error:
        faults.append(f"{part['purl']}: {error}")
        continue
    if purl.to_string() != part["purl"]:
        faults.append(f"{part['purl']} is written {purl.to_string()} by the standard")
    if (purl.type, purl.namespace, purl.name, purl.version, purl.qualifiers) != (
            "deb", "debian", part["name"], part["version"], {"arch": "source"}):
        faults.append(f"{part['purl']} does not name the source package {part['name']} {part['version']}")
for fault in faults:
    print(f"{path}: {fault}", file=sys.stderr)
sys.exit(1 if faults else 0)
