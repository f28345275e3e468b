# Sourced by the build scripts: `phase NAME COMMAND...` runs COMMAND and then
# prints "NAME: N s", its wall time, whether it succeeded or not.
phase() {
  local name=$1 start rc=0
  shift
  start=$(date +%s)
  "$@" || rc=$?
  echo "$name: $(( $(date +%s) - start )) s"
  return $rc
}
