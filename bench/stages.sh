#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# stages.sh - where our converter's CPU time goes: samples `reelsmith-cli
# convert` of one input with perf (the cpu-clock event, so it works without
# hardware counters) and sorts the samples by what they run: decoding,
# scaling, the picture filters, x264, the AAC encoder, resampling, reading
# and writing the files, our own code, the kernel. The output check runs on
# the same libraries and is timed apart by bench/output-check (its share is
# shown after the table).
#
# usage:  bench/stages.sh INPUT [RATE]      (RATE: the job's frame rate, default 25)
# environment: CLI=build/bin/reelsmith-cli CHECK=build/bin/output-check
# needs: perf (Debian's linux-perf)
set -u -o pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CLI=${CLI:-$ROOT/build/bin/reelsmith-cli}
CHECK=${CHECK:-$ROOT/build/bin/output-check}
IN=${1:?usage: bench/stages.sh INPUT [RATE]}
RATE=${2:-25}

die() { echo "stages.sh: $*" >&2; exit 1; }
command -v perf >/dev/null || die "needs perf (apt-get install linux-perf)"
[ -x "$CLI" ] || die "no converter at $CLI"

W=$(mktemp -d "${TMPDIR:-/tmp}/stages.XXXXXX")
trap 'rm -rf "$W"' EXIT
# A job the converter records goes here, never into the user's state folder.
export XDG_STATE_HOME="$W/state"
perf record -q -e cpu-clock -F 2000 -o "$W/perf.data" -- "$CLI" convert -o "$W" --size '1280*720' \
    --rate "$RATE" --quality '2000 kbps' --audio-quality '128 kbps' --sample-rate '44100 Hz' --always-encode "$IN" \
    >/dev/null 2>&1 || die "the conversion failed"

# One line per sample group: percent, library, symbol.
perf report -i "$W/perf.data" --stdio --no-children --sort dso,sym --percent-limit 0 2>/dev/null |
    awk '/^ *[0-9.]+%/ {
        share = $1; sub("%", "", share); dso = $2; sym = $NF
        stage = "other"
        if (dso ~ /libx264/) stage = "encode video (x264)"
        else if (dso ~ /libswscale/) stage = "scale"
        else if (dso ~ /libavfilter/ || dso ~ /libzimg/) stage = "picture filters"
        else if (dso ~ /libswresample/) stage = "resample"
        else if (dso ~ /libavformat/) stage = "read and write files"
        else if (dso ~ /libavcodec/) {
            if (sym ~ /aac_enc|aacenc|ff_psy|quantize_band|search_for|ff_aac_coder|codebook_trellis|ff_mdct_calc|ff_aac_search/) stage = "encode audio (AAC)"
            else stage = "decode"
        }
        else if (dso ~ /reelsmith-cli/) stage = "ours"
        else if (dso ~ /kernel/) stage = "kernel (I/O, threads)"
        else if (dso ~ /libc|libstdc|libm/) stage = "C library (copies, allocation)"
        else if (dso ~ /libavutil/) stage = "FFmpeg utilities"
        total[stage] += share
    }
    END { for (s in total) printf "%6.1f %%  %s\n", total[s], s }' | sort -rn

out=$(ls "$W"/*.mp4 2>/dev/null | head -n 1)
if [ -n "$out" ] && [ -x "$CHECK" ]; then
    check=$(/usr/bin/time -f '%U %S' "$CHECK" "$out" 2>&1 >/dev/null | tail -n 1 | awk '{print $1 + $2}')
    samples=$(perf report -i "$W/perf.data" --stdio 2>/dev/null | awk '/^# Samples:/ {print $3}')
    echo "# output check alone: ${check} CPU s; the whole job: $(awk -v n="${samples%K}" -v k="$samples" \
        'BEGIN{ m = (k ~ /K$/) ? 1000 : 1; printf "%.2f", n * m / 2000 }') CPU s (samples / 2000 Hz)"
fi
