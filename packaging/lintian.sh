#!/usr/bin/env bash
# Runs lintian over the Debian packages DEB..., failing on anything it
# reports down to pedantic, but for one thing: the override of lintian's
# unknown-field for Static-Built-Using (packaging/debian/lintian-overrides),
# which Debian 12's lintian needs and a later lintian, which knows the
# field, reports as unused.
# Usage: lintian.sh DEB...
set -uo pipefail
report=$(lintian --fail-on error,warning,info,pedantic --display-level '>=pedantic' "$@")
status=$?
known='^(I: argtrace(:[a-z0-9]+)?: unused-override unknown-field Static-Built-Using \[[^]]*\]|N: [0-9]+ hints? overridden; [0-9]+ unused overrides?)$'
left=$(grep -Ev "$known" <<<"$report")
if [[ -n $left ]] || ((status != 0 && ${#report} == 0)); then
  echo "$report"
  echo "lintian: FAILED: exit status $status, and it reports the above" >&2
  exit 1
fi
echo "lintian $(lintian --print-version): nothing to report${report:+ but an override that it no longer needs}"
