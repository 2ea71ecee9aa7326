#!/usr/bin/env bash
# The table row of one light measurement that run-case.sh compiled (its folder kept):
#   | level | setup | mean | dark | saturated | dark in the open | rad s | patches | light data | lights |
# mean, dark, saturated: bsp-light.py over the upward faces; dark in the open: open_texels.py
# (samples whose point is not inside a brush); rad s: the light stage's time, also when it
# stopped; patches, light data and lights: the light stage's own figures (with the sun
# every sky patch is one of its lights).
# Usage: case-row.sh CASE_DIR LEVEL "SETUP"   (CASE_DIR holds compile.log and compile/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd -P)
dir=$1 level=$2 setup=$3
light=${BSP_LIGHT:-$here/../../../shared/q2tools/bsp-light.py}
log="$dir/compile.log"
bsp="$dir/compile/baseq2/maps/check.bsp"
verdict=$(cat "$dir/verdict" 2>/dev/null || echo "?")
rad_s=$(sed -n 's/^compile-check: rad stage exited with status [0-9]* after \([0-9.]*\) s/\1/p' "$log" | tail -n 1)
patches=$(sed -n 's/^\([0-9]*\) subdiv patches/\1/p' "$log" | tail -n 1)
data=$(sed -n 's/^\([0-9]*\) bytes light data used.*/\1/p' "$log" | tail -n 1)
lights=$(sed -n 's/^\([0-9]*\) direct lights$/\1/p' "$log" | tail -n 1)
if [[ $verdict == compiled:* ]]; then
  figures=$(python3 "$light" "$bsp" | sed -n 's/.*samples, \([0-9.]*\)% dark.*, \([0-9.]*\)% saturated.*mean \([0-9]*\) of 255/\3 | \1% | \2%/p')
  open_dark=$(python3 "$here/open_texels.py" "$bsp" | sed -n 's/.*, \([0-9.]*\)% of those in the open.*/\1%/p')
else
  figures="$verdict | - | -" open_dark=-
  [[ -n "$data" ]] || data=$(grep -o 'lightdatasize [0-9]* > maxdata' "$log" | head -n 1 | sed 's/lightdatasize \([0-9]*\).*/> \1/' || true)
fi
echo "| $level | $setup | $figures | $open_dark | ${rad_s:--} | ${patches:--} | ${data:--} | ${lights:--} |"
