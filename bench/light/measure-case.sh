#!/usr/bin/env bash
# One light measurement: writes a sealed level with the command line, rewrites its light
# setup with map_variant.py, compiles it with bsp, vis and rad, keeps everything in
# WORK/LEVEL--SETUP and prints its table row (case-row.sh).
#
# Usage: measure-case.sh BUILD_DIR WORK_DIR LEVEL "CLI ARGUMENTS" "VARIANT ARGUMENTS" [TIMEOUT]
#   IMAGE among the CLI arguments stands for the sample heightfield, noise:W:H:SEED for a
#   noise image from make-heightfield. TIMEOUT: seconds for each compiler stage (1200).
# Environment: COMPILE_CHECK (default: ../shared/q2tools/compile-check.sh beside the
# repository or beside its worktrees' folder); RAD_ARGS, rad's options (default: the light
# recipe the command line counts with, kRadSubdivide in src/compiler/RadEstimate.h; empty for
# rad's own defaults).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd -P)
root=$(cd "$here/../.." && pwd -P)
build=$1 work=$2 level=$3 cli_args=$4 variant_args=$5 limit=${6:-1200}
check=${COMPILE_CHECK:-}
for candidate in "$root/../shared/q2tools/compile-check.sh" "$root/../../shared/q2tools/compile-check.sh"; do
  [[ -n "$check" ]] || { [[ -f "$candidate" ]] && check=$candidate; }
done
[[ -n "$check" ]] || { echo "no compile-check.sh found; set COMPILE_CHECK" >&2; exit 2; }
recipe=$(sed -n 's/.*kRadSubdivide = \([0-9]*\);.*/-subdiv \1/p' "$root/src/compiler/RadEstimate.h")
rad_args=${RAD_ARGS-$recipe}
export BSP_LIGHT=${BSP_LIGHT:-$(dirname "$check")/bsp-light.py}

setup=$(tr -d "'\"" <<<"${variant_args:-as-written}" | tr -s ' /:' '___' | sed 's/^_//; s/_$//')
dir="$work/$level--$setup"
mkdir -p "$dir"
args=()
for word in $cli_args; do
  case $word in
    IMAGE) args+=("$root/examples/sample.tga") ;;
    noise:*)
      IFS=: read -r _ w h seed <<<"$word"
      "$build/tools/make-heightfield" noise "$w" "$h" "$dir/noise.tga" "$seed" >/dev/null
      args+=("$dir/noise.tga") ;;
    *) args+=("$word") ;;
  esac
done
"$build/src/cli/morvane-cli" "${args[@]}" -o "$dir/written.map" --game-ready 2>"$dir/cli.err"
# the variant's options are parsed as a shell would (quoted colours stay one word)
eval "set -- $variant_args"
python3 "$here/map_variant.py" "$dir/written.map" "$dir/level.map" "$@"
bash "$check" "$dir/level.map" --vis --rad --keep "$dir/compile" --timeout "$limit" \
     --log "$dir/compile.log" ${rad_args:+--rad-args "$rad_args"} 2>&1 | tail -n 1 > "$dir/verdict" || true
bash "$here/case-row.sh" "$dir" "$level" "${variant_args:-as written}"
