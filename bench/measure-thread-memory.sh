#!/usr/bin/env bash
# measure-thread-memory.sh BUILD_DIR
# Runs --fit on 2048 x 2048 cells of 4 units with 4 and with 256 threads and reports each
# run's peak address space (VmPeak, what ulimit -v limits) and their ratio. Exits non-zero
# when the ratio passes 1.5 or a run fails: threads must not cost a memory limit what the
# work does not.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
if ! BUILD=$(cd "$1" 2>/dev/null && pwd); then
  echo "$0: no build folder $1" >&2
  exit 2
fi
CLI="$BUILD/src/cli/morvane-cli"
SAMPLE="$(cd "$(dirname "$0")/.." && pwd)/examples/sample.tga"
if [ ! -x "$CLI" ]; then
  echo "$0: $CLI not found; build $BUILD first" >&2
  exit 2
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvane-threads.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# vm_peak_kib COMMAND...: the command's VmPeak in KiB, read when it exits (traced, stopped
# at its exit while its memory is still mapped); non-zero when it failed.
vm_peak_kib() {
  python3 -S - "$@" <<'PYTHON'
import ctypes, os, signal, sys
libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.restype = ctypes.c_long
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p]
TRACEME, CONT, SETOPTIONS, O_TRACEEXIT, EVENT_EXIT = 0, 7, 0x4200, 0x40, 6
pid = os.fork()
if pid == 0:
    try:
        libc.ptrace(TRACEME, 0, None, None)
        os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
        os.dup2(os.open(os.devnull, os.O_WRONLY), 2)
        os.execv(sys.argv[1], sys.argv[1:])
    finally:
        os._exit(127)
os.waitpid(pid, 0)  # stopped at the exec
libc.ptrace(SETOPTIONS, pid, None, ctypes.c_void_p(O_TRACEEXIT))
libc.ptrace(CONT, pid, None, None)
peak = None
while True:
    _, status = os.waitpid(pid, 0)
    if os.WIFEXITED(status) or os.WIFSIGNALED(status):
        break
    signal_number = os.WSTOPSIG(status)
    if status >> 16 == EVENT_EXIT:
        with open(f"/proc/{pid}/status") as lines:
            peak = next(int(l.split()[1]) for l in lines if l.startswith("VmPeak:"))
        signal_number = 0
    elif signal_number == signal.SIGTRAP:
        signal_number = 0
    libc.ptrace(CONT, pid, None, ctypes.c_void_p(signal_number))
if os.waitstatus_to_exitcode(status) != 0 or peak is None:
    sys.exit(1)
print(peak)
PYTHON
}

declare -A PEAK
for threads in 4 256; do
  if ! PEAK[$threads]=$(vm_peak_kib "$CLI" "$SAMPLE" -o "$WORK/fit.map" --fit --fields-x 2048 \
      --fields-y 2048 --units-x 4 --units-y 4 --target q2-extended --threads "$threads"); then
    echo "$0: morvane-cli --threads $threads failed" >&2
    exit 1
  fi
  echo "morvane-cli --fit, 2048 x 2048 cells, $threads threads: VmPeak ${PEAK[$threads]} KiB"
done
RATIO=$(awk -v a="${PEAK[256]}" -v b="${PEAK[4]}" 'BEGIN { printf "%.2f", a / b }')
echo "VmPeak at 256 threads / at 4 threads: $RATIO"
if awk -v r="$RATIO" 'BEGIN { exit !(r <= 1.5) }'; then
  echo "at most 1.5: yes"
else
  echo "at most 1.5: NO"
  exit 1
fi
