#!/usr/bin/env bash
# The developer tools answer --help with their usage on stdout and status 0, and
# an unknown option with the usage on stderr and status 2.
# Usage: tests/tools_help.sh TOOL...
set -u
failed=0
for tool in "$@"; do
  name=$(basename "$tool")
  for flag in --help -h; do
    out=$("$tool" "$flag" 2>/dev/null); status=$?
    [ "$status" = 0 ] || { echo "$name $flag: status $status, not 0"; failed=1; }
    [[ "$out" == "usage: $name "* ]] || { echo "$name $flag: no usage on stdout: '$out'"; failed=1; }
  done
  err=$("$tool" --no-such-option 2>&1 >/dev/null); status=$?
  [ "$status" = 2 ] || { echo "$name --no-such-option: status $status, not 2"; failed=1; }
  [[ "$err" == "usage: $name "* ]] || { echo "$name --no-such-option: no usage on stderr: '$err'"; failed=1; }
done
[ "$failed" = 0 ] && echo "tools_help: $# tools answer --help"
exit "$failed"
