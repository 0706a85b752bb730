#!/usr/bin/env bash
# Prints the archive that this machine's apt takes SUITE from (default: this
# machine's own Debian release), whichever of apt's two source formats
# names it; fails, saying so, where none does.
# Usage: setup/debian-archive.sh [SUITE]
set -euo pipefail
suite=${1:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' |
  awk -v suite="$suite" '!found && $2 == suite { print $1; found = 1 }
                         END { if (!found) { print "apt'"'"'s sources name no archive for " suite > "/dev/stderr"; exit 1 } }'
