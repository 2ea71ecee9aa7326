# The command line's verdict against a compiler's, for the compilers' check scripts (which
# define fail): --strict writes the map the compiler compiles, with no warning of its
# brushes, and refuses, writing nothing, the map it refuses.
#   strict_agrees WORK VERDICT CLI CLI-ARGUMENTS...
# WORK holds cli.err (what the command line said writing the map); --strict's own words go
# to WORK/strict.err. Returns 0 for a compiled map, 1 for a refused one.
strict_agrees() {
  local work=$1 verdict=$2 cli=$3
  shift 3
  local status=0
  "$cli" "$@" --strict -o "$work/strict.map" 2>"$work/strict.err" || status=$?
  if [[ "$verdict" == compiled:* ]]; then
    [[ $status -eq 0 && -e "$work/strict.map" ]] ||
      fail "the compiler takes the map, --strict refused it: $(cat "$work/strict.err")"
    ! grep -qE 'warning: [0-9,]+ terrain brush' "$work/cli.err" || fail "warned of brushes the compiler takes"
    echo "core: compiles"
    return 0
  fi
  [[ $status -eq 1 && ! -e "$work/strict.map" ]] ||
    fail "the compiler refuses the map, --strict wrote it (exit $status)"
  return 1
}
