# What the script tests share: `expect DESCRIPTION COMMAND...` runs the command, says "ok" or "FAILED" with
# the description, and counts the failures in $failures, which the test's last line checks.
failures=0
expect() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
