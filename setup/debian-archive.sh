#!/usr/bin/env bash
# Usage: setup/debian-archive.sh [SUITE...]   (default: this machine's Debian release)
# Prints the sources line "deb ARCHIVE SUITE main" for each SUITE that this machine's apt takes from an
# archive; fails if none.
set -euo pipefail
(($#)) || set -- "$(. /etc/os-release && echo "$VERSION_CODENAME")"
apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' |
  awk -v suites="$*" 'BEGIN { n = split(suites, s, " ") } !($2 in found) { found[$2] = $1 }
    END { for (i = 1; i <= n; i++) if (s[i] in found) { print "deb " found[s[i]] " " s[i] " main"; any = 1 }
          if (!any) { print "apt'"'"'s sources name no archive for " suites > "/dev/stderr"; exit 1 } }'
