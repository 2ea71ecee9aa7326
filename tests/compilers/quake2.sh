# Quake 2's own for compile-case.sh (sourced, with the row read): rad's figures against
# --summary's estimate of the light stage.
# shellcheck shell=bash disable=SC2154 # the row's variables are compile-case.sh's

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

game_compiler_path() {
  echo "$build_dir/q2tool"
}
