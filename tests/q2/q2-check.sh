#!/usr/bin/env bash
# Judges maps with a real Quake 2 map compiler (the q2tools folder's build.sh and
# compile-check.sh), for the CTest label q2.
#
#   q2-check.sh build TOOLS BUILD
#       builds the compiler into BUILD
#   q2-check.sh case TOOLS BUILD WORK CLI EXPECT [OPTIONS] -- CLI-ARGUMENTS...
#       writes WORK/case.map with the command line CLI and CLI-ARGUMENTS (-o is added),
#       compiles it and compares the verdict with EXPECT:
#         compiled:N    it compiles, with N brushes
#         refused:TEXT  it is refused, the verdict's first line containing TEXT
#       OPTIONS: --vis, --rad (compiler stages), --lit (also --rad: at most 2% of the
#       upward faces' lightmap samples in the open dark), --bright (with --lit: a mean of 80 to 170 of
#       255 and at most 10% saturated), --shade AZIMUTH ELEVATION (with --lit: the ground
#       in a pillar's shadow lit as shade against the sunlit, bench/light/sun_shade.py),
#       --bsp-args "ARGS" (for the bsp stage, e.g. -qbsp), --rad-args "ARGS" (for rad),
#       --light-estimate (with --lit: rad's patches, light data and time within what
#       --summary estimated of them),
#       --slope FLAT STEEP ANGLE (the upward faces' textures follow their planes),
#       --valve220-same (the map in the Valve 220 format too, whose level must place every
#       face's texture as the standard format's does, read back with tools/bsp-texinfo.py),
#       --force-key KEY LENGTH (the world's KEY set to LENGTH letters after the command line
#       wrote the map: a value past the compiler's tokens shows it breaking);
#       --core-agrees (the command line's own verdict is the compiler's: --strict writes
#       the map it takes and refuses the one it refuses, and the brushes a refusal's
#       warning counts are the brushes the compiler's log names),
#       --faces on-plane (bsp-light.py --faces finds no face off its own plane) or
#       --faces none-buried (none of those faces on a level or upright plane, the planes of
#       the hull and of the prisms' buried sides: buried-planes.py), --timeout S
#       (each stage, 60 by default), --image PATTERN WIDTH HEIGHT [SEED] (writes WORK/image.tga with the make-heightfield
#       program MAKE; the word IMAGE among the CLI-ARGUMENTS stands for it), --make MAKE.
#
# Exit status 0 as expected, 1 not (or the map was not written), 77 skipped: no compiler
# in TOOLS, which under CI=true is a failure instead.
set -euo pipefail

fail() { echo "q2-check: $*" >&2; exit 1; }
# shellcheck source=../support/strict-verdict.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/strict-verdict.sh"

need_tools() {
  local tools=$1
  if [[ -f "$tools/build.sh" && -f "$tools/compile-check.sh" ]]; then return 0; fi
  if [[ "${CI:-}" == true ]]; then
    fail "no Quake 2 compiler in $tools (build.sh, compile-check.sh): required under CI=true"
  fi
  echo "q2-check: skipped: no Quake 2 compiler in $tools (set MORVANE_Q2TOOLS_DIR to its folder)"
  exit 77
}

build() {
  local tools=$1 dir=$2
  need_tools "$tools"
  bash "$tools/build.sh" "$dir" >/dev/null || fail "building the compiler with $tools/build.sh failed"
  echo "q2-check: compiler built in $dir"
}

# The share of dark samples among those in the open air, as open_texels.py prints it, e.g.
# "0.4" from "... 0.4% of those in the open ...". Samples that lie inside the neighbouring
# terrain get only bounced light whatever lights the level, so they are not judged.
LIGHT_READERS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../bench/light" && pwd)"
OPEN_TEXELS="$LIGHT_READERS/open_texels.py"
dark_share() {
  sed -n 's/.* \([0-9.]*\)% of those in the open.*/\1/p' <<<"$1"
}

# Sets the world's KEY in MAP to LENGTH letters.
force_key() {
  local map=$1 key=$2 value
  value=$(printf '%*s' "$3" '' | tr ' ' v)
  KEY=$key VALUE=$value awk '
    BEGIN { key = "\"" ENVIRON["KEY"] "\" "; line = key "\"" ENVIRON["VALUE"] "\"\r" }
    index($0, key) == 1 { next }
    /^"classname" "worldspawn"/ { print; print line; next }
    { print }' "$map" > "$map.forced" && mv "$map.forced" "$map"
}

# The command line's verdict against the compiler's (strict-verdict.sh); a count of refused
# brushes must be the number of brushes the compiler's log names.
check_core_agrees() {
  local work=$1 named said
  strict_agrees "$@" && return
  named=$(grep -o 'Entity [0-9]*, Brush [0-9]*' "$work/compiler.log" | sort -u | wc -l)
  [[ $named -eq 0 ]] && { echo "core: refuses"; return; }
  said=$(sed -n 's/.*warning: \([0-9,]*\) terrain brush.*/\1/p' "$work/cli.err" | tr -d ,)
  [[ "$said" == "$named" ]] ||
    fail "the compiler names $named brushes, the command line warned of ${said:-none}"
  grep -q "error: $(sed -n 's/.*warning: \([0-9,]* terrain brush\).*/\1/p' "$work/cli.err")" \
    "$work/strict.err" || fail "--strict did not say why it refused"
  echo "core: refuses $said brushes, as the compiler does"
}

# rad lights a face on its own plane: one whose vertices lie off it shows dark.
check_faces() {
  local tools=$1 bsp=$2 want=$3 faces
  case "$want" in
    on-plane)
      faces=$(python3 "$tools/bsp-light.py" "$bsp" --faces | tail -n 1 || true)
      echo "faces: $faces"
      [[ "$faces" == "faces off their plane: 0 of "* ]] || fail "a face lies off its own plane" ;;
    none-buried)
      faces=$(python3 "$(dirname "${BASH_SOURCE[0]}")/buried-planes.py" "$bsp")
      echo "faces: $faces"
      [[ "$faces" == *", 0 of them on level or upright planes" ]] ||
        fail "a face lies on a level or upright plane off its vertices" ;;
    *) fail "--faces takes on-plane or none-buried, not $want" ;;
  esac
}

# --summary's light stage against rad's own figures in the compiler's log: the patches and
# the light data at most as estimated, and rad's time within the minutes it said.
check_light_estimate() {
  local summary=$1 log=$2 line patches bytes minutes
  line=$(grep '^The light stage, estimated: ' "$summary") || fail "--summary gave no light stage"
  patches=$(sed -n 's/.*light patches about \([0-9,]*\) .*/\1/p' <<<"$line" | tr -d ,)
  bytes=$(sed -n 's/.*light data about \([0-9,]*\) .*/\1/p' <<<"$line" | tr -d ,)
  minutes=$(sed -n 's/.*, about \([0-9,]*\) minutes\{0,1\} on one thread.*/\1/p' <<<"$line" | tr -d ,)
  [[ "$line" == *"under a minute"* ]] && minutes=1
  local rad_patches rad_bytes rad_seconds
  rad_patches=$(sed -n 's/^\([0-9]*\) subdiv patches$/\1/p' "$log" | tail -n 1)
  rad_bytes=$(sed -n 's/^\([0-9]*\) bytes light data used.*/\1/p' "$log" | tail -n 1)
  rad_seconds=$(sed -n 's/^compile-check: rad stage exited with status 0 after \([0-9.]*\) s$/\1/p' "$log")
  echo "light estimate: patches $rad_patches of about $patches, light data $rad_bytes of about" \
       "$bytes, rad $rad_seconds s of about $minutes minutes"
  awk -v p="$rad_patches" -v ep="$patches" -v b="$rad_bytes" -v eb="$bytes" \
      -v s="$rad_seconds" -v m="$minutes" \
      'BEGIN { exit !(p != "" && ep != "" && b != "" && m != "" && p <= ep && b <= eb && s <= 60 * m) }' ||
    fail "rad needed more than --summary estimated: $line"
}

run_case() {
  local tools=$1 build_dir=$2 work=$3 cli=$4 expect=$5
  shift 5
  local stages=() lit=0 bright=0 bsp_args="" rad_args="" image=() make="" timeout=60 slope=()
  local valve220=0 shade=() light_estimate=0 forced=() core=0 faces=""
  while [[ $# -gt 0 && "$1" != "--" ]]; do
    case "$1" in
      --vis) stages+=(--vis) ;;
      --rad) stages+=(--rad) ;;
      --lit) stages+=(--rad); lit=1 ;;
      --bright) bright=1 ;;
      --bsp-args) bsp_args=$2; shift ;;
      --rad-args) rad_args=$2; shift ;;
      --shade) shade=("$2" "$3"); shift 2 ;;
      --light-estimate) light_estimate=1 ;;
      --timeout) timeout=$2; shift ;;
      --slope) slope=("$2" "$3" "$4"); shift 3 ;;
      --valve220-same) valve220=1 ;;
      --force-key) forced=("$2" "$3"); shift 2 ;;
      --core-agrees) core=1 ;;
      --faces) faces=$2; shift ;;
      --make) make=$2; shift ;;
      --image) image=("$2" "$3" "$4"); shift 3
               if [[ $# -gt 1 && "$2" =~ ^[0-9]+$ ]]; then image+=("$2"); shift; fi ;;
      *) fail "unknown option $1" ;;
    esac
    shift
  done
  [[ $# -gt 0 ]] && shift
  need_tools "$tools"
  rm -rf "$work"
  mkdir -p "$work"
  local args=() arg
  if [[ ${#image[@]} -gt 0 ]]; then
    [[ -x "$make" ]] || fail "--image needs --make with the make-heightfield program"
    "$make" "${image[0]}" "${image[1]}" "${image[2]}" "$work/image.tga" ${image[3]:+"${image[3]}"} ||
      fail "make-heightfield ${image[*]} failed"
  fi
  for arg in "$@"; do args+=("${arg/#IMAGE/$work/image.tga}"); done
  "$cli" "${args[@]}" -o "$work/case.map" --summary >"$work/summary.txt" 2>"$work/cli.err" ||
    fail "the command line failed: $cli ${args[*]}: $(cat "$work/cli.err")"
  [[ ${#forced[@]} -eq 2 ]] && force_key "$work/case.map" "${forced[0]}" "${forced[1]}"

  local verdict
  verdict=$(bash "$tools/compile-check.sh" "$work/case.map" --build "$build_dir" --timeout "$timeout" \
            --keep "$work/compiled" --log "$work/compiler.log" ${stages[@]+"${stages[@]}"} \
            ${bsp_args:+--bsp-args "$bsp_args"} ${rad_args:+--rad-args "$rad_args"} |
            tail -n 1 || true)
  echo "verdict: $verdict"
  case "$expect" in
    compiled:*)
      [[ "$verdict" == "compiled: ${expect#compiled:} brushes,"* ]] ||
        fail "expected to compile with ${expect#compiled:} brushes (log: $work/compiler.log)" ;;
    refused:*)
      [[ "$verdict" == refused:* && "$verdict" == *"${expect#refused:}"* ]] ||
        fail "expected to be refused with \"${expect#refused:}\"" ;;
    *) fail "EXPECT is compiled:N or refused:TEXT, not $expect" ;;
  esac
  [[ $core -eq 1 ]] && check_core_agrees "$work" "$verdict" "$cli" "${args[@]}"
  [[ -n "$faces" ]] && check_faces "$tools" "$work/compiled/baseq2/maps/check.bsp" "$faces"
  if [[ $valve220 -eq 1 ]]; then
    "$cli" "${args[@]}" --map-format valve220 -o "$work/valve220.map" ||
      fail "the command line could not write the Valve 220 map"
    local valve
    valve=$(bash "$tools/compile-check.sh" "$work/valve220.map" --build "$build_dir" \
            --timeout "$timeout" --keep "$work/valve220" | tail -n 1 || true)
    echo "Valve 220: $valve"
    [[ "$valve" == "compiled: ${expect#compiled:} brushes,"* ]] || fail "the Valve 220 map did not compile"
    python3 "$(dirname "${BASH_SOURCE[0]}")/../../tools/bsp-texinfo.py" --same \
      "$work/compiled/baseq2/maps/check.bsp" "$work/valve220/baseq2/maps/check.bsp" ||
      fail "the Valve 220 map places textures otherwise"
  fi
  if [[ ${#slope[@]} -gt 0 ]]; then
    local textures
    textures=$(python3 "$(dirname "${BASH_SOURCE[0]}")/slope-textures.py" \
               "$work/compiled/baseq2/maps/check.bsp" "${slope[@]}") ||
      fail "the upward faces' textures do not follow their slope: $textures"
    echo "textures: $textures"
  fi
  if [[ $lit -eq 1 ]]; then
    local light open share
    light=$(python3 "$tools/bsp-light.py" "$work/compiled/baseq2/maps/check.bsp") ||
      fail "bsp-light.py found no light: $light"
    echo "light: $light"
    open=$(python3 "$OPEN_TEXELS" "$work/compiled/baseq2/maps/check.bsp") ||
      fail "open_texels.py found no light: $open"
    echo "in the open: $open"
    share=$(dark_share "$open")
    awk -v s="$share" 'BEGIN { exit !(s != "" && s <= 2.0) }' ||
      fail "more than 2% of the upward lightmap samples in the open are dark"
    if [[ $bright -eq 1 ]]; then
      local saturated mean
      saturated=$(sed -n 's/.* \([0-9.]*\)% saturated.*/\1/p' <<<"$light")
      mean=$(sed -n 's/.*mean \([0-9]*\) of 255.*/\1/p' <<<"$light")
      awk -v s="$saturated" -v m="$mean" 'BEGIN { exit !(s != "" && s <= 10 && m >= 80 && m <= 170) }' ||
        fail "the upward faces are not lit within a mean of 80 to 170 and 10% saturated"
    fi
    [[ $light_estimate -eq 1 ]] && check_light_estimate "$work/summary.txt" "$work/compiler.log"
    if [[ ${#shade[@]} -gt 0 ]]; then
      local ratio
      ratio=$(python3 "$LIGHT_READERS/sun_shade.py" "$work/compiled/baseq2/maps/check.bsp" \
              "${shade[@]}") || fail "the ground in shadow is not lit as shade: $ratio"
      echo "$ratio"
    fi
  fi
  rm -rf "$work"
}

case "${1:-}" in
  build) [[ $# -eq 3 ]] || fail "usage: q2-check.sh build TOOLS BUILD"; build "$2" "$3" ;;
  case) [[ $# -ge 6 ]] || fail "usage: q2-check.sh case TOOLS BUILD WORK CLI EXPECT [OPTIONS] -- ARGS"
        shift; run_case "$@" ;;
  *) fail "usage: q2-check.sh build|case ..." ;;
esac
