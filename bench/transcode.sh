#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# transcode.sh - times `reelsmith-cli convert` against the ffmpeg command line
# doing the same job (1280x720 letterboxed with fast_bilinear, 25 fps, libx264
# veryfast without B-frames at 2000 kbps, AAC 128 kbps 44100 Hz stereo) on the
# three reference inputs, alternating runs, and prints per input the median
# wall times, the throughput ratio (ours / ffmpeg, >1 is faster; median of the
# paired runs) and the peak-memory ratio (ours / ffmpeg, medians).
#
# The inputs, the ffmpeg command, the timing and the output checks (A/V
# duration, SSIM against the source scaled the same way) come from the shared
# anchors script, which runs our converter through its CONV setting.
#
# usage:  bench/transcode.sh [WORKDIR]
# environment (all optional):
#   CLI=build/bin/reelsmith-cli   the converter to time
#   ANCHORS=../shared/bench/anchors.sh
#   RUNS=5 WARMUP=1 INPUTS="ref1080.mp4 ref1080.avi ref480.mkv" REUSE=1 CHECK=1
#                                 passed on to the anchors script
#   REELSMITH_DECODE_EVERY_FRAME=1  ours decodes and filters every frame (see
#                                 bench/picture.sh)
#   PICTURE=1                     0: skip bench/picture.sh (the 1080i and HDR
#                                 inputs, timed the same way in WORKDIR/picture)
set -u -o pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CLI=${CLI:-$ROOT/build/bin/reelsmith-cli}
ANCHORS=${ANCHORS:-$ROOT/../shared/bench/anchors.sh}
export RUNS=${RUNS:-5} WARMUP=${WARMUP:-1} REUSE=${REUSE:-1} CHECK=${CHECK:-1}
export INPUTS=${INPUTS:-"ref1080.mp4 ref1080.avi ref480.mkv"}
export NO_HB=1

die() { echo "transcode.sh: $*" >&2; exit 1; }
[ -x "$CLI" ] || die "no converter at $CLI (build it, or set CLI)"
[ -r "$ANCHORS" ] || die "no anchors script at $ANCHORS (set ANCHORS)"

W=${1:-$(mktemp -d "${TMPDIR:-/tmp}/transcode-bench.XXXXXX")}
mkdir -p "$W" || die "cannot create $W"
W=$(cd "$W" && pwd)
# A job the converter records goes here, never into the user's state folder.
export XDG_STATE_HOME="$W/state"

# The converter names its output itself (<name>.mp4 in the folder given), so
# it writes into a fresh folder and the file is moved to the path the anchors
# script checks. Both steps cost nothing next to the conversion.
qcli=$(printf '%q' "$CLI")
export CONV="d=\$(mktemp -d) && $qcli convert -o \"\$d\" --size '1280*720' --rate '25.0 fps' \
--quality '2000 kbps' --audio-quality '128 kbps' --sample-rate '44100 Hz' --always-encode {in} 2>/dev/null \
&& mv \"\$d\"/*.mp4 {out}; rm -rf \"\$d\""

bash "$ANCHORS" "$W" || die "the anchors script failed"

median() { sort -g | awk '{a[NR]=$1} END{ if (NR == 0) { print "NA"; exit }
    if (NR % 2) print a[(NR + 1) / 2]; else printf "%.3f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

echo
echo "# reelsmith-cli convert vs ffmpeg CLI, medians of $RUNS runs (load now: $(cut -d ' ' -f 1-3 /proc/loadavg))"
printf '  %-12s %10s %10s %9s %9s %11s %10s\n' input "ffmpeg s" "ours s" "ffmpeg fps" "ours fps" "throughput" "peak mem"
for name in $INPUTS; do
    tag=${name%.*}_${name##*.}
    ff="$W/times/ffmpeg_$tag"; cv="$W/times/conv_$tag"
    if [ ! -s "$ff" ] || [ ! -s "$cv" ]; then printf '  %-12s (no runs)\n' "$name"; continue; fi
    frames=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets \
        -of csv=p=0 "$W/$name" | head -n 1 | tr -d ',')
    ffw=$(awk '{print $1}' "$ff" | median); cvw=$(awk '{print $1}' "$cv" | median)
    ffm=$(awk '{print $3}' "$ff" | median); cvm=$(awk '{print $3}' "$cv" | median)
    ratio=$(paste -d ' ' <(awk '{print $1}' "$ff") <(awk '{print $1}' "$cv") \
        | awk '$2 > 0 {printf "%.3f\n", $1 / $2}' | median)
    mem=$(awk -v a="$cvm" -v b="$ffm" 'BEGIN{ if (b > 0) printf "%.3f", a / b; else print "NA" }')
    printf '  %-12s %10s %10s %9.1f %9.1f %11s %10s\n' "$name" "$ffw" "$cvw" \
        "$(awk -v n="$frames" -v w="$ffw" 'BEGIN{print (w > 0 ? n / w : 0)}')" \
        "$(awk -v n="$frames" -v w="$cvw" 'BEGIN{print (w > 0 ? n / w : 0)}')" "$ratio" "$mem"
    echo "TRANSCODE $name throughput_ratio=$ratio peak_memory_ratio=$mem"
done
echo "# throughput = ffmpeg wall / ours (median of paired runs); peak mem = ours / ffmpeg"

if [ "${PICTURE:-1}" = 1 ]; then
    echo
    CLI="$CLI" bash "$HERE/picture.sh" "$W/picture" || die "the picture benchmark failed"
fi
