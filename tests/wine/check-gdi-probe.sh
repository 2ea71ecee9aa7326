#!/bin/bash
# check-gdi-probe.sh SESSION_DIR PROBE.exe RECORD
# Runs the GDI pixel probe under Wine and compares its lines with RECORD, the pixels
# the raster surface's tests hold it to: a difference means the record no longer
# says what this GDI draws.
session=$1
probe=$2
record=$3
here=$(dirname "$0")

if ! output=$("$here/run-driver.sh" "$session" "$probe"); then
    echo "check-gdi-probe: $probe failed" >&2
    exit 1
fi
if ! diff <(printf '%s\n' "$output" | tr -d '\r') "$record"; then
    echo "check-gdi-probe: GDI under Wine no longer draws what $record holds" >&2
    exit 1
fi
echo "$(wc -l <"$record") cases as recorded"
