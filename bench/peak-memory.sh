# Sourced by the memory checks: peak_kib COMMAND... runs the command with its output
# discarded (its warnings too; what it said is shown when it failed) and prints its peak
# resident set size in KiB; non-zero when it failed.
# WORK must name a scratch folder. Without GNU time a bare interpreter forks, execs and
# asks wait4: an upper bound, by the interpreter's few MiB before the exec.
peak_kib() {
  if ! peak_kib_quietly "$@" 2>"$WORK/stderr.txt"; then
    cat "$WORK/stderr.txt" >&2
    return 1
  fi
}

peak_kib_quietly() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v -o "$WORK/time.txt" "$@" >/dev/null || return 1
    sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): *//p' "$WORK/time.txt"
  else
    python3 -S - "$@" <<'PYTHON'
import os, sys
pid = os.fork()
if pid == 0:
    try:
        os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
        os.execv(sys.argv[1], sys.argv[1:])
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit(1)
print(usage.ru_maxrss)  # KiB on Linux
PYTHON
  fi
}
