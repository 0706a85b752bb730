#!/usr/bin/env bash
# Runs lintian over the Debian packages DEB..., down to pedantic, and fails
# on anything it reports but one thing: an override that this lintian does
# not use. The packages override lintian's unknown-field for
# Static-Built-Using (packaging/debian/lintian-overrides), which lintian
# learnt after Debian 12's; a later lintian calls that override unused.
# Usage: lintian.sh DEB...
set -euo pipefail
status=0
report=$(lintian --display-level '>=pedantic' "$@") || status=$?
if ((status)); then
  echo "$report"
  echo "lintian: FAILED: exit status $status" >&2
  exit 1
fi
known='^[A-Z]: argtrace(:[a-z0-9]+)?( [a-z]+)?: unused-override unknown-field Static-Built-Using'
left=$(grep -Ev "$known" <<<"$report" || true)
if [[ -n $left ]]; then
  echo "$left"
  echo "lintian: FAILED: it reports the above" >&2
  exit 1
fi
echo "lintian $(lintian --print-version): nothing to report"
