#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# picture.sh - times `reelsmith-cli convert` against the ffmpeg command line
# doing the same job on the sources that need picture work beyond scaling:
# an interlaced 1080i H.264 (deinterlaced with bwdif, one frame per frame), a
# 10-bit HEVC BT.2020 PQ clip (tone-mapped to BT.709 with zscale + tonemap
# hable) and a phone's portrait clip, 1920x1080 H.264 stored on its side with
# a -90 degree display matrix (the ffmpeg command turns it upright with its
# default autorotate); and two phone-like clips whose rate the job changes,
# 1080p60 and 1080p30 H.264 High with B-frames and AAC, both to 25 fps. All
# jobs are otherwise transcode.sh's: 1280x720
# letterboxed with fast_bilinear, 25 fps, libx264 veryfast without B-frames
# at 2000 kbps, AAC 128 kbps 44100 Hz stereo. Runs alternate; per input it
# prints the median wall and CPU (user + system) seconds, the throughput
# ratio (ffmpeg wall / ours, median of the paired runs, >1 is faster), the
# CPU ratio (ffmpeg CPU / ours) and the peak-memory ratio.
#
# usage:  bench/picture.sh [WORKDIR]
# environment (all optional):
#   CLI=build/bin/reelsmith-cli   the converter to time
#   RUNS=3 WARMUP=1 REUSE=1       timed runs, untimed runs first, keep inputs
#   PICTURE_INPUTS="ref1080i.mkv refhdr.mkv refportrait.mp4 phone60.mp4 phone30.mp4"
#                                 (any other input placed in WORKDIR is timed
#                                 without a filter, e.g. transcode.sh's)
#   REELSMITH_DECODE_EVERY_FRAME=1  ours decodes and filters every frame, also
#                                 those the rate change drops (the work before
#                                 they were left out)
#   SAME=1                        also convert each input once with every frame
#                                 decoded and compare: the SSIM of the timed
#                                 output against it, and whether each decoded
#                                 picture and its time are the same
set -u -o pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CLI=${CLI:-$ROOT/build/bin/reelsmith-cli}
RUNS=${RUNS:-3}
WARMUP=${WARMUP:-1}
REUSE=${REUSE:-1}

die() { echo "picture.sh: $*" >&2; exit 1; }
[ -x "$CLI" ] || die "no converter at $CLI (build it, or set CLI)"
[ -x /usr/bin/time ] || die "needs GNU time as /usr/bin/time"

W=${1:-$(mktemp -d "${TMPDIR:-/tmp}/picture-bench.XXXXXX")}
mkdir -p "$W/out" "$W/times" || die "cannot create $W"
W=$(cd "$W" && pwd)
# A job the converter records goes here, never into the user's state folder.
export XDG_STATE_HOME="$W/state"
rm -f "$W"/times/*

INPUTS=${PICTURE_INPUTS:-"ref1080i.mkv refhdr.mkv refportrait.mp4 phone60.mp4 phone30.mp4"}
# wanted NAME: NAME is to be timed and is not there yet (or not to be reused)
wanted() { [[ " $INPUTS " == *" $1 "* ]] && ! { [ "$REUSE" = 1 ] && [ -s "$W/$1" ]; }; }

FF=(ffmpeg -hide_banner -nostdin -loglevel error -y)
AUDIO="aevalsrc=0.25*sin(2*PI*440*t)|0.25*sin(2*PI*660*t):s=48000:c=stereo"
FIT="scale=1280:720:force_original_aspect_ratio=decrease:flags=fast_bilinear,pad=1280:720:(ow-iw)/2:(oh-ih)/2:black"
TONEMAP="zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p"

if wanted ref1080i.mkv; then
    echo "# generating ref1080i.mkv (1920x1080 25i, 10 s) ..."
    "${FF[@]}" -f lavfi -i "testsrc2=s=1920x1080:r=50:d=10,noise=alls=4:allf=t,format=yuv420p,interlace=scan=tff" \
        -f lavfi -i "$AUDIO:d=10" -c:v libx264 -preset fast -crf 19 -flags +ildct+ilme -x264opts tff=1 \
        -c:a aac -b:a 192k "$W/ref1080i.mkv" || die "generating ref1080i.mkv failed"
fi
if wanted refhdr.mkv; then
    echo "# generating refhdr.mkv (1920x1080 25 fps 10-bit HEVC BT.2020 PQ, 6 s) ..."
    "${FF[@]}" -f lavfi -i "testsrc2=s=1920x1080:r=25:d=6,noise=alls=4:allf=t,zscale=tin=709:min=709:pin=709:t=smpte2084:m=2020_ncl:p=2020:npl=100,format=yuv420p10le" \
        -f lavfi -i "$AUDIO:d=6" -c:v libx265 -preset ultrafast -x265-params log-level=error:hdr10=1 \
        -color_primaries bt2020 -color_trc smpte2084 -colorspace bt2020nc -c:a aac -b:a 192k "$W/refhdr.mkv" \
        || die "generating refhdr.mkv failed"
fi

if wanted refportrait.mp4; then
    echo "# generating refportrait.mp4 (1920x1080 30 fps H.264 with a -90 degree display matrix, 10 s) ..."
    # The ffmpeg tool of Debian 12 writes a "rotate" tag of 270 as the -90
    # degree matrix phones store.
    "${FF[@]}" -f lavfi -i "testsrc2=s=1920x1080:r=30:d=10,noise=alls=4:allf=t,format=yuv420p" \
        -f lavfi -i "$AUDIO:d=10" -c:v libx264 -preset fast -crf 19 -c:a aac -b:a 192k "$W/stored.mp4" \
        && "${FF[@]}" -i "$W/stored.mp4" -c copy -metadata:s:v:0 rotate=270 "$W/refportrait.mp4" \
        || die "generating refportrait.mp4 failed"
    rm -f "$W/stored.mp4"
fi

for rate in 60 30; do
    if wanted "phone$rate.mp4"; then
        echo "# generating phone$rate.mp4 (1920x1080 $rate fps H.264 High with B-frames + AAC, 10 s) ..."
        "${FF[@]}" -f lavfi -i "testsrc2=s=1920x1080:r=$rate:d=10,noise=alls=4:allf=t,format=yuv420p" \
            -f lavfi -i "$AUDIO:d=10" -c:v libx264 -preset fast -crf 21 -bf 3 -c:a aac -b:a 160k \
            "$W/phone$rate.mp4" || die "generating phone$rate.mp4 failed"
    fi
done

# timed KEY CMD...: one run appended to times/KEY as "wall peakMiB cpu"
timed() {
    local key=$1
    shift
    /usr/bin/time -f '%e %M %U %S' -o "$W/times/.last" "$@" >/dev/null 2>&1 || echo "# $key run failed" >&2
    awk '{printf "%.3f %.1f %.2f\n", $1, $2 / 1024, $3 + $4}' "$W/times/.last" >>"$W/times/$key"
}

ours() { # ours IN OUT
    local d
    d=$(mktemp -d) && "$CLI" convert -o "$d" --size '1280*720' --rate '25.0 fps' --quality '2000 kbps' \
        --audio-quality '128 kbps' --sample-rate '44100 Hz' --always-encode "$1" 2>/dev/null && mv "$d"/*.mp4 "$2"
    local rc=$?
    rm -rf "$d"
    return $rc
}
export -f ours
export CLI

reference() { # reference IN OUT VIDEO_FILTER
    ffmpeg -hide_banner -nostdin -loglevel error -y -i "$1" -vf "$3,$FIT" -r 25 -c:v libx264 -preset veryfast \
        -bf 0 -b:v 2000k -c:a aac -b:a 128k -ar 44100 -ac 2 "$2"
}
export -f reference
export FIT

declare -A FILTER=([ref1080i.mkv]="bwdif=mode=send_frame:parity=auto:deint=all" [refhdr.mkv]="$TONEMAP"
    [refportrait.mp4]="null" [phone60.mp4]="null" [phone30.mp4]="null")
for name in $INPUTS; do
    in="$W/$name"; tag=${name//./_}
    for ((i = 0; i < WARMUP; i++)); do
        reference "$in" "$W/out/ffmpeg_$tag.mp4" "${FILTER[$name]:-null}"
        bash -c 'ours "$1" "$2"' _ "$in" "$W/out/conv_$tag.mp4"
    done
    for ((i = 0; i < RUNS; i++)); do
        timed "ffmpeg_$tag" bash -c 'reference "$1" "$2" "$3"' _ "$in" "$W/out/ffmpeg_$tag.mp4" "${FILTER[$name]:-null}"
        timed "conv_$tag" bash -c 'ours "$1" "$2"' _ "$in" "$W/out/conv_$tag.mp4"
    done
done

median() { sort -g | awk '{a[NR]=$1} END{ if (NR == 0) { print "NA"; exit }
    if (NR % 2) print a[(NR + 1) / 2]; else printf "%.3f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

echo
echo "# reelsmith-cli convert vs ffmpeg CLI, medians of $RUNS runs (load now: $(cut -d ' ' -f 1-3 /proc/loadavg))"
printf '  %-15s %9s %9s %9s %9s %11s %8s %10s %10s\n' input "ffmpeg s" "ours s" "ff cpu s" "our cpu s" throughput \
    "cpu" "ours MiB" "peak mem"
for name in $INPUTS; do
    tag=${name//./_}
    ff="$W/times/ffmpeg_$tag"; cv="$W/times/conv_$tag"
    if [ ! -s "$ff" ] || [ ! -s "$cv" ]; then printf '  %-15s (no runs)\n' "$name"; continue; fi
    ffw=$(awk '{print $1}' "$ff" | median); cvw=$(awk '{print $1}' "$cv" | median)
    ffm=$(awk '{print $2}' "$ff" | median); cvm=$(awk '{print $2}' "$cv" | median)
    ffc=$(awk '{print $3}' "$ff" | median); cvc=$(awk '{print $3}' "$cv" | median)
    ratio=$(paste -d ' ' <(awk '{print $1}' "$ff") <(awk '{print $1}' "$cv") \
        | awk '$2 > 0 {printf "%.3f\n", $1 / $2}' | median)
    cpu=$(paste -d ' ' <(awk '{print $3}' "$ff") <(awk '{print $3}' "$cv") \
        | awk '$2 > 0 {printf "%.3f\n", $1 / $2}' | median)
    mem=$(awk -v a="$cvm" -v b="$ffm" 'BEGIN{ if (b > 0) printf "%.3f", a / b; else print "NA" }')
    printf '  %-15s %9s %9s %9s %9s %11s %8s %10s %10s\n' "$name" "$ffw" "$cvw" "$ffc" "$cvc" "$ratio" "$cpu" "$cvm" "$mem"
    echo "PICTURE $name throughput_ratio=$ratio cpu_ratio=$cpu peak_memory_ratio=$mem"
done
echo "# throughput = ffmpeg wall / ours, cpu = ffmpeg cpu / ours (medians of paired runs); peak mem = ours / ffmpeg"
echo "# ours decoded every frame: ${REELSMITH_DECODE_EVERY_FRAME:-0}"

if [ "${SAME:-0}" = 1 ] && [ "${REELSMITH_DECODE_EVERY_FRAME:-0}" != 1 ]; then
    echo
    echo "# ours against ours decoding every frame"
    for name in $INPUTS; do
        tag=${name//./_}
        [ -s "$W/out/conv_$tag.mp4" ] || continue
        REELSMITH_DECODE_EVERY_FRAME=1 bash -c 'ours "$1" "$2"' _ "$W/$name" "$W/out/every_$tag.mp4" || continue
        ssim=$(ffmpeg -hide_banner -nostdin -i "$W/out/conv_$tag.mp4" -i "$W/out/every_$tag.mp4" \
            -lavfi "[0:v][1:v]ssim" -f null - 2>&1 | sed -n 's/.*SSIM.* All:\([0-9.]*\).*/\1/p' | tail -n 1)
        same=different
        if cmp -s <(ffmpeg -v error -i "$W/out/conv_$tag.mp4" -map 0:v -f framemd5 -) \
            <(ffmpeg -v error -i "$W/out/every_$tag.mp4" -map 0:v -f framemd5 -); then
            same=identical
        fi
        printf '  %-15s SSIM %s, frame times and pictures %s\n' "$name" "${ssim:-NA}" "$same"
    done
fi
