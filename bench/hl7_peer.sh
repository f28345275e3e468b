#!/usr/bin/env bash
# Runs the HL7 message benchmark, then parses the same batch file with the
# outside python3-hl7 library and prints how much faster our parse is.
# Without that library it says so and the benchmark's in-process ratios stand.
#   bench/hl7_peer.sh [benchmark flags]     (BUILD_DIR, JOBS as for scripts/build)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps && scripts/install-deps bench
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja
fi
cmake --build "$BUILD_DIR" --target bench_hl7_message --parallel "${JOBS:-$(nproc)}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
batch="$work/batch.hl7"
"$BUILD_DIR/bench/bench_hl7_message" --batch-file="$batch" "$@" | tee "$work/bench.txt"
ours=$(sed -n 's/^parse_seconds=//p' "$work/bench.txt")
if [ -z "$ours" ]; then
  echo "hl7_peer: the benchmark gave no parse time (was BM_ParseMessage filtered out?)" >&2
  exit 1
fi

# The Debian package installs for the system interpreter; -I keeps the
# source tree's own hl7/ folder off the module path.
PY=python3
[ -x /usr/bin/python3 ] && PY=/usr/bin/python3
if ! "$PY" -I -c 'import hl7' 2>/dev/null; then
  echo "hl7_peer: python3-hl7 is not installed (scripts/install-deps bench installs it); no peer comparison,"
  echo "hl7_peer: the in-process ratios above stand"
  exit 0
fi
read -r count _ peer < <("$PY" -I bench/hl7_peer.py "$batch")
"$PY" -I - "$ours" "$peer" "$count" <<'PY'
import sys
ours, peer, count = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
print(f"python3-hl7: {count} messages in {peer:.3f} s ({count / peer:.0f} messages/s); ours: {ours:.3f} s")
print(f"our parse time / python3-hl7 parse time: {ours / peer:.4f}; ours is {peer / ours:.1f}x faster (target >= 30)")
PY
