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
#   long.mkv    10 minutes of 1080p25 H.264 at 20 Mb/s with AAC stereo 128k
#               (a 10 s clip looped by -stream_loop; both streams copied)
#               vs  ffmpeg -i IN -c copy -movflags +faststart OUT.mp4
# Runs alternate; prints the median wall seconds and peak memory (from
# /usr/bin/time) of each, and the ratios the job is held to: ours at least
# 20 times faster than our encode, within 10 % of ffmpeg's time, peak memory
# no more than ffmpeg's. For the long file also the bytes each process read
# and wrote (its /proc/PID/io, children included, read by the shell that
# waited for it) and the most its output folder held, as multiples of the
# output's size: ours writes no more than 2.1 times it and holds no more
# than twice it (the pieces and the joined file).
#
# usage:  bench/copy.sh [WORKDIR]
# environment (all optional):
#   CLI=build/bin/reelsmith-cli   the converter to time
#   RUNS=3                        timed runs of each (the encode runs once)
#   LONG_RUNS=$RUNS               timed runs of the long file
#   SECONDS_LONG=60               length of the short inputs
#   LONG_ONLY=0                   1: only the long file
set -u -o pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CLI=${CLI:-$ROOT/build/bin/reelsmith-cli}
RUNS=${RUNS:-3}
LONG_RUNS=${LONG_RUNS:-$RUNS}
LONG_ONLY=${LONG_ONLY:-0}
LENGTH=${SECONDS_LONG:-60}

die() { echo "copy.sh: $*" >&2; exit 1; }
[ -x "$CLI" ] || die "no converter at $CLI (build it, or set CLI)"
[ -x /usr/bin/time ] || die "needs /usr/bin/time (Debian package time)"

W=${1:-$(mktemp -d "${TMPDIR:-/tmp}/copy-bench.XXXXXX")}
mkdir -p "$W/times" || die "cannot create $W"
W=$(cd "$W" && pwd)
export XDG_STATE_HOME="$W/state"

if [ "$LONG_ONLY" != 1 ]; then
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
fi

# The long file: a clip encoded once, looped to ten minutes without encoding.
if [ ! -s "$W/long.mkv" ]; then
    ffmpeg -hide_banner -nostdin -loglevel error -y \
        -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=10" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10,aformat=channel_layouts=stereo" \
        -c:v libx264 -preset veryfast -b:v 20M -maxrate 20M -bufsize 20M -g 50 -pix_fmt yuv420p \
        -c:a aac -b:a 128k "$W/clip.mkv" || die "cannot make clip.mkv"
    ffmpeg -hide_banner -nostdin -loglevel error -y -stream_loop 59 -i "$W/clip.mkv" -t 600 -c copy "$W/long.mkv" \
        || die "cannot make long.mkv"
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
# measured NAME FOLDER COMMAND...: as timed, and appends "read_bytes
# write_bytes rchar wchar peak_folder_bytes" to times/NAME.io. The shell
# that waits for the command counts its bytes among its own once it has
# reaped it; FOLDER is the command's output folder, sized every 0.2 s.
measured() {
    local name=$1 folder=$2; shift 2
    rm -f "$W/times/.peak"
    ( peak=0; while :; do
        now=$(du -sb "$folder" 2>/dev/null | cut -f1)
        if [ "${now:-0}" -gt "$peak" ]; then peak=$now; echo "$peak" > "$W/times/.peak"; fi
        sleep 0.2
      done ) &
    local watcher=$!
    timed "$name" bash -c 'io=$1; shift; "$@"; status=$?; cat /proc/$$/io > "$io"; exit $status' _ "$W/times/.io" "$@"
    local status=$?
    kill "$watcher"; wait "$watcher" 2>/dev/null
    [ $status -eq 0 ] || return 1
    awk '/^(read_bytes|write_bytes|rchar|wchar):/ { v[$1] = $2 }
         END { printf "%s %s %s %s", v["read_bytes:"], v["write_bytes:"], v["rchar:"], v["wchar:"] }' \
        "$W/times/.io" >> "$W/times/$name.io"
    echo " $(cat "$W/times/.peak" 2>/dev/null || echo 0)" >> "$W/times/$name.io"
}

rm -f "$W/times/"*
if [ "$LONG_ONLY" != 1 ]; then
    for run in $(seq 1 "$RUNS"); do
        ours mkv ours_mkv "$CLI" convert -o "$W/out/mkv" "$W/in1080.mkv"
        rm -f "$W/ff_mkv.mp4"; timed ffmpeg_mkv ffmpeg -nostdin -y -i "$W/in1080.mkv" -c:v copy -c:a aac -ac 2 "$W/ff_mkv.mp4"
        ours ts ours_ts "$CLI" convert -o "$W/out/ts" "$W/in1080.ts"
        rm -f "$W/ff_ts.mp4"; timed ffmpeg_ts ffmpeg -nostdin -y -i "$W/in1080.ts" -c copy "$W/ff_ts.mp4"
    done
    ours enc encode_mkv "$CLI" convert -o "$W/out/enc" "${ENCODE[@]}" "$W/in1080.mkv"
fi
for run in $(seq 1 "$LONG_RUNS"); do
    rm -rf "$W/out/long" && mkdir -p "$W/out/long"
    measured ours_long "$W/out/long" "$CLI" convert -o "$W/out/long" "$W/long.mkv"
    rm -rf "$W/out/fflong" && mkdir -p "$W/out/fflong"
    measured ffmpeg_long "$W/out/fflong" ffmpeg -nostdin -y -i "$W/long.mkv" -c copy -movflags +faststart \
        "$W/out/fflong/long.mp4"
done

median() { sort -g | awk '{a[NR]=$1} END{ if (NR == 0) { print "NA"; exit }
    if (NR % 2) print a[(NR + 1) / 2]; else printf "%.3f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
wall() { awk '{print $1}' "$W/times/$1" | median; }
peak() { awk '{print $2}' "$W/times/$1" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0) printf "%.3f", a / b; else print "NA" }'; }

if [ "$LONG_ONLY" != 1 ]; then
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
fi

# The long file: medians of each figure over its runs, against the output's size.
io() { awk -v c="$2" '{print $c}' "$W/times/$1.io" | median; }
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
ours_size=$(size_of "$(ls "$W"/out/long/*.mp4 | head -n 1)")
ff_size=$(size_of "$W/out/fflong/long.mp4")
echo
echo "# long file, medians of $LONG_RUNS runs; output $ours_size bytes (ffmpeg's $ff_size)"
printf '  %-14s %9s %11s %9s %9s %9s %9s %9s\n' run "wall s" "peak KiB" read_b/out write_b/out rchar/out wchar/out disk/out
for name in ours_long ffmpeg_long; do
    size=$ours_size; [ "$name" = ffmpeg_long ] && size=$ff_size
    printf '  %-14s %9s %11s %9s %9s %9s %9s %9s\n' "$name" "$(wall "$name")" "$(peak "$name")" \
        "$(ratio "$(io "$name" 1)" "$size")" "$(ratio "$(io "$name" 2)" "$size")" \
        "$(ratio "$(io "$name" 3)" "$size")" "$(ratio "$(io "$name" 4)" "$size")" "$(ratio "$(io "$name" 5)" "$size")"
done
echo "COPY long time_vs_ffmpeg=$(ratio "$(wall ours_long)" "$(wall ffmpeg_long)") \
written_vs_output=$(ratio "$(io ours_long 2)" "$ours_size") \
peak_disk_vs_output=$(ratio "$(io ours_long 5)" "$ours_size") \
peak_memory_vs_ffmpeg=$(ratio "$(peak ours_long)" "$(peak ffmpeg_long)")"
echo "# held to: time_vs_ffmpeg <= 1.10, written_vs_output <= 2.10, peak_disk_vs_output <= 2.00"
if [ "$LONG_ONLY" != 1 ]; then
    # What ours wrote: the picture copied (the same packets), the sound's codec.
    ffprobe -v error -show_entries stream=codec_name,channels,nb_frames -of csv=p=0 "$W"/out/ts/*.mp4 | sed 's/^/  ts out: /'
fi
