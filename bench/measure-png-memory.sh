#!/usr/bin/env bash
# measure-png-memory.sh BUILD_DIR [SIDE]
# Writes a 512 x 512-cell map with the command line from SIDE x SIDE 16-bit PNG
# heightfields (4097 by default) in grey, grey with alpha, colour and colour with alpha,
# and reports each run's peak resident set size. Exits non-zero when the grey run's peak
# reaches 4 x the decoded image (SIDE x SIDE samples of 2 bytes) plus 16 MiB, or a run
# fails: the decoded samples are kept once, in the decoder's own block.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SIDE]" >&2
  exit 2
fi
if ! BUILD=$(cd "$1" 2>/dev/null && pwd); then
  echo "$0: no build folder $1" >&2
  exit 2
fi
SIDE="${2:-4097}"
MAKE_HEIGHTFIELD="$BUILD/tools/make-heightfield"
CLI="$BUILD/src/cli/morvane-cli"
for program in "$MAKE_HEIGHTFIELD" "$CLI"; do
  if [ ! -x "$program" ]; then
    echo "$0: $program not found; build $BUILD first" >&2
    exit 2
  fi
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvane-png-memory.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

DECODED_KIB=$((SIDE * SIDE * 2 / 1024))
LIMIT_KIB=$((4 * DECODED_KIB + 16 * 1024))
echo "decoded image: $SIDE x $SIDE samples of 2 bytes, $DECODED_KIB KiB;" \
  "limit for grey: $LIMIT_KIB KiB"

source "$(dirname "$0")/peak-memory.sh"

status=0
for channels in grey grey-alpha rgb rgba; do
  image="$WORK/hills-$channels.png"
  "$MAKE_HEIGHTFIELD" --channels="$channels" hills "$SIDE" "$SIDE" "$image"
  if ! peak=$(peak_kib "$CLI" "$image" -o "$WORK/out.map" --fields-x 512 --fields-y 512); then
    echo "$0: morvane-cli failed on $channels" >&2
    exit 1
  fi
  ratio=$(awk -v p="$peak" -v d="$DECODED_KIB" 'BEGIN { printf "%.2f", p / d }')
  line="$channels: peak resident set size $peak KiB ($((peak / 1024)) MiB, $ratio x the decoded image)"
  if [ "$channels" = grey ]; then
    if [ "$peak" -lt "$LIMIT_KIB" ]; then
      line="$line; under the limit: yes"
    else
      line="$line; under the limit: NO"
      status=1
    fi
  fi
  echo "$line"
done
exit $status
