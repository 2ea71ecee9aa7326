#!/usr/bin/env bash
# measure-cli-memory.sh BUILD_DIR
# Writes a 999 x 999-cell map from a 511 x 511 heightfield with the command line and
# reports its peak resident set size. Exits non-zero when the peak reaches 16 MiB or
# the command line fails: the map is streamed, so its size must not show in memory.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
if ! BUILD=$(cd "$1" 2>/dev/null && pwd); then
  echo "$0: no build folder $1" >&2
  exit 2
fi
MAKE_HEIGHTFIELD="$BUILD/tools/make-heightfield"
CLI="$BUILD/src/cli/morvane-cli"
LIMIT_KIB=$((16 * 1024))

for program in "$MAKE_HEIGHTFIELD" "$CLI"; do
  if [ ! -x "$program" ]; then
    echo "$0: $program not found; build $BUILD first" >&2
    exit 2
  fi
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvane-memory.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

"$MAKE_HEIGHTFIELD" hills 511 511 "$WORK/hills.tga"
COMMAND=("$CLI" "$WORK/hills.tga" -o "$WORK/out.map" --fields-x 999 --fields-y 999)

source "$(dirname "$0")/peak-memory.sh"

if ! PEAK=$(peak_kib "${COMMAND[@]}"); then
  echo "$0: morvane-cli failed" >&2
  exit 1
fi
MAP_BYTES=$(stat -c %s "$WORK/out.map")
echo "morvane-cli, 999 x 999 cells ($MAP_BYTES bytes written): peak resident set size" \
  "$PEAK KiB ($(awk -v k="$PEAK" 'BEGIN { printf "%.2f", k / 1024 }') MiB)"
if [ "$PEAK" -lt "$LIMIT_KIB" ]; then
  echo "under 16 MiB: yes"
else
  echo "under 16 MiB: NO"
  exit 1
fi
