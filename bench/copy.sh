#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# copy.sh - times the conversion of files whose streams already fit the job
# (they are copied, not encoded again) against the ffmpeg command line doing
# the same, and against our own encode of the same file:
#   in1080.mkv  60 s 1080p25 H.264 with AC-3 5.1, converted with the defaults
#               (picture copied, sound to AAC stereo)
#               vs  ffmpeg -i IN -c:v copy -c:a aac -ac 2 OUT.mp4
#               vs  ours with every stream encoded
#   in1080.ts   the same picture with AAC stereo in a transport stream (both
#               streams fit: both copied)
#               vs  ffmpeg -i IN -c copy OUT.mp4
# Runs alternate; prints the median wall seconds and peak memory (from
# /usr/bin/time) of each, and the ratios the job is held to: ours at least
# 20 times faster than our encode, within 10 % of ffmpeg's time, peak memory
# no more than ffmpeg's.
#
# usage:  bench/copy.sh [WORKDIR]
# environment (all optional):
#   CLI=build/bin/reelsmith-cli   the converter to time
#   RUNS=3                        timed runs of each (the encode runs once)
#   SECONDS_LONG=60               length of the inputs
set -u -o pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CLI=${CLI:-$ROOT/build/bin/reelsmith-cli}
RUNS=${RUNS:-3}
LENGTH=${SECONDS_LONG:-60}

die() { echo "copy.sh: $*" >&2; exit 1; }
[ -x "$CLI" ] || die "no converter at $CLI (build it, or set CLI)"
[ -x /usr/bin/time ] || die "needs /usr/bin/time (Debian package time)"

W=${1:-$(mktemp -d "${TMPDIR:-/tmp}/copy-bench.XXXXXX")}
mkdir -p "$W/times" || die "cannot create $W"
W=$(cd "$W" && pwd)
export XDG_STATE_HOME="$W/state"

# The inputs, made once per folder.
if [ ! -s "$W/in1080.mkv" ]; then
    ffmpeg -hide_banner -nostdin -loglevel error -y \
        -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$LENGTH" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$LENGTH,aformat=channel_layouts=5.1" \
        -c:v libx264 -preset veryfast -b:v 6M -g 50 -pix_fmt yuv420p -c:a ac3 -b:a 448k "$W/in1080.mkv" \
        || die "cannot make in1080.mkv"
fi
if [ ! -s "$W/in1080.ts" ]; then
    # AAC stereo: fits the CLI's default sound ("same as source"; 44.1 kHz at
    # 56 kbps also fits an older CLI's 64 kbps at 44.1 kHz).
    ffmpeg -hide_banner -nostdin -loglevel error -y -i "$W/in1080.mkv" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$LENGTH,aformat=channel_layouts=stereo" \
        -map 0:v -map 1:a -c:v copy -c:a aac -b:a 56k "$W/in1080.ts" || die "cannot make in1080.ts"
fi

# Our encode of every stream: --always-encode (an older CLI without it gets a
# bit rate below the source's instead: the same work for x264 at this size).
if "$CLI" convert --help 2>&1 | grep -q -- '--always-encode'; then
    ENCODE=(--always-encode)
else
    ENCODE=(--quality 2000k)
fi

# timed NAME COMMAND...: appends "wall_seconds peak_kb" to times/NAME.
timed() {
    local name=$1; shift
    /usr/bin/time -f '%e %M' -o "$W/times/.last" "$@" >/dev/null 2>&1 || { echo "copy.sh: $name failed" >&2; return 1; }
    cat "$W/times/.last" >> "$W/times/$name"
}
ours() {
    local out="$W/out/$1"; shift
    rm -rf "$out" && mkdir -p "$out" && timed "$@"
}

rm -f "$W/times/"*
for run in $(seq 1 "$RUNS"); do
    ours mkv ours_mkv "$CLI" convert -o "$W/out/mkv" "$W/in1080.mkv"
    rm -f "$W/ff_mkv.mp4"; timed ffmpeg_mkv ffmpeg -nostdin -y -i "$W/in1080.mkv" -c:v copy -c:a aac -ac 2 "$W/ff_mkv.mp4"
    ours ts ours_ts "$CLI" convert -o "$W/out/ts" "$W/in1080.ts"
    rm -f "$W/ff_ts.mp4"; timed ffmpeg_ts ffmpeg -nostdin -y -i "$W/in1080.ts" -c copy "$W/ff_ts.mp4"
done
ours enc encode_mkv "$CLI" convert -o "$W/out/enc" "${ENCODE[@]}" "$W/in1080.mkv"

median() { sort -g | awk '{a[NR]=$1} END{ if (NR == 0) { print "NA"; exit }
    if (NR % 2) print a[(NR + 1) / 2]; else printf "%.3f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
wall() { awk '{print $1}' "$W/times/$1" | median; }
peak() { awk '{print $2}' "$W/times/$1" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0) printf "%.3f", a / b; else print "NA" }'; }

echo
echo "# copied streams, medians of $RUNS runs (load now: $(cut -d ' ' -f 1-3 /proc/loadavg))"
printf '  %-28s %9s %11s\n' run "wall s" "peak KiB"
for name in ours_mkv ffmpeg_mkv encode_mkv ours_ts ffmpeg_ts; do
    printf '  %-28s %9s %11s\n' "$name" "$(wall "$name")" "$(peak "$name")"
done
echo "COPY mkv speedup_over_our_encode=$(ratio "$(wall encode_mkv)" "$(wall ours_mkv)") \
time_vs_ffmpeg=$(ratio "$(wall ours_mkv)" "$(wall ffmpeg_mkv)") \
peak_memory_vs_ffmpeg=$(ratio "$(peak ours_mkv)" "$(peak ffmpeg_mkv)")"
echo "COPY ts time_vs_ffmpeg=$(ratio "$(wall ours_ts)" "$(wall ffmpeg_ts)") \
peak_memory_vs_ffmpeg=$(ratio "$(peak ours_ts)" "$(peak ffmpeg_ts)")"
echo "# held to: speedup >= 20, time_vs_ffmpeg <= 1.10, peak_memory_vs_ffmpeg <= 1.00"
# What ours wrote: the picture copied (the same packets), the sound's codec.
ffprobe -v error -show_entries stream=codec_name,channels,nb_frames -of csv=p=0 "$W"/out/ts/*.mp4 | sed 's/^/  ts out: /'
