#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# resume.sh - a conversion killed with SIGKILL and continued, against the same
# conversion uninterrupted; then kills at random moments of a batch.
#
# 1. A 10-minute (SECONDS_LONG) 1280x720 25 fps source (testsrc2 with temporal noise, H.264
#    + AAC 48 kHz stereo) is converted uninterrupted, then again in a child
#    killed with SIGKILL at about half its length and continued from the
#    pieces it left. Printed: the CPU seconds of both (user + system; the
#    killed run's and its continuation's added up), their ratio (goal <=
#    1.1), the durations of source and both outputs and the difference in
#    frames, the largest gap between frame times at the seam, the SSIM of the
#    pictures around the seam against the uninterrupted output, the audio's
#    end against the video's.
# 2. What finishing costs: an uninterrupted output made fragmented again by
#    ffmpeg (stream copy) and joined into an ordinary MP4 with its index in
#    front, as the converter does at every file's end; its wall time against
#    the conversion's wall time, for the source above and bench/transcode.sh's
#    ref1080.mp4 (made the same way when REF1080 does not name one).
# 3. A batch of three short sources killed at KILLS random moments: after
#    each kill every finished file must be whole under its final name and the
#    file in work's piece readable; the continued job must end with every
#    file converted to its source's length.
#
# The continuation is driven by build/bin/resume-bench (the engine, with a
# state file like the job's) until the command line continues jobs itself.
#
# usage:  bench/resume.sh [WORKDIR]
# environment: BENCH=build/bin/resume-bench SECONDS_LONG=600 KILLS=10 REUSE=1
#   BATCH_SECONDS=20 (each batch source's length) KILL_WINDOW=20 (kills fall
#   in the first KILL_WINDOW seconds of the batch) REF1080=WORKDIR/ref1080.mp4
set -u -o pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BENCH=${BENCH:-$ROOT/build/bin/resume-bench}
LONG=${SECONDS_LONG:-600}
KILLS=${KILLS:-10}
BATCH=${BATCH_SECONDS:-20}
WINDOW=${KILL_WINDOW:-20}
REUSE=${REUSE:-1}

die() { echo "resume.sh: $*" >&2; exit 1; }
[ -x "$BENCH" ] || die "no bench program at $BENCH (build it, or set BENCH)"
W=${1:-$(mktemp -d "${TMPDIR:-/tmp}/resume-bench.XXXXXX")}
mkdir -p "$W" || die "cannot create $W"
W=$(cd "$W" && pwd)
# A job the converter records goes here, never into the user's state folder.
export XDG_STATE_HOME="$W/state"

ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }
duration() { ffprobe -v error -select_streams "$2" -show_entries stream=duration -of csv=p=0 "$1" | head -n 1; }
frames() { ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1" | head -n 1; }
# CPU seconds (user + system) of a command, children included, into $W/cpu.
# (time's last line holds the figures; a killed command's has a line before.)
cpu_of() { tail -n 1 "$1" 2>/dev/null | awk '{print $1 + $2}'; }
cputime() { /usr/bin/time -f '%U %S' -o "$W/cpu.raw" "$@"; local rc=$?; cpu_of "$W/cpu.raw" > "$W/cpu"; return $rc; }

make_source() {  # name seconds size
    [ "$REUSE" = 1 ] && [ -s "$W/$1" ] && return 0
    echo "# generating $1 ($2 s, $3) ..."
    ff -f lavfi -i "testsrc2=s=$3:r=25:d=$2,noise=alls=4:allf=t,format=yuv420p" \
        -f lavfi -i "aevalsrc=0.25*sin(2*PI*440*t)+0.05*(random(0)-0.5)|0.25*sin(2*PI*660*t):s=48000:c=stereo:d=$2" \
        -c:v libx264 -preset veryfast -crf 21 -c:a aac -b:a 160k "$W/$1" || die "generating $1 failed"
}

# ---- 1. killed at half and continued ----
make_source long.mp4 "$LONG" 1280x720
src="$W/long.mp4"
rm -rf "$W/whole" "$W/cut"; mkdir -p "$W/whole" "$W/cut"
echo "# uninterrupted ..."
t0=$(date +%s.%N)
cputime "$BENCH" convert "$W/whole.state" "$W/whole" "$src" > /dev/null || die "the uninterrupted run failed"
wall_whole=$(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN{printf "%.2f", b - a}')
cpu_whole=$(cat "$W/cpu")
echo "# killed at half ..."
/usr/bin/time -f '%U %S' -o "$W/cpu.raw" "$BENCH" convert "$W/cut.state" "$W/cut" "$src" > /dev/null &
timer=$!
half=$(awk -v d="$LONG" 'BEGIN{print d / 2}')
# The output's progress: the pieces' whole fragments, read by ffprobe.
while kill -0 $timer 2>/dev/null; do
    piece=$(awk -F '\t' '$1 == "piece" {p = $3} END {print p}' "$W/cut.state" 2>/dev/null)
    if [ -n "$piece" ] && [ -s "$piece" ]; then
        got=$(ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 "$piece" 2>/dev/null | tail -n 1)
        if [ -n "$got" ] && awk -v g="$got" -v h="$half" 'BEGIN{exit !(g >= h + 1)}'; then break; fi
    fi
    sleep 1
done
# SIGKILL to the bench program itself (the child of time).
pkill -KILL -P $timer 2>/dev/null
wait $timer 2>/dev/null
cpu_killed=$(cpu_of "$W/cpu.raw")
[ -n "$cpu_killed" ] || cpu_killed=0
cp "$W/cut.state" "$W/cut.state.at-kill"
echo "# continued ..."
cputime "$BENCH" convert "$W/cut.state" "$W/cut" "$src" --resume > "$W/cut.log" || die "the continuation failed"
cpu_resumed=$(cat "$W/cpu")
seam=$(sed -n 's/.*resumed_at=\([0-9.]*\).*/\1/p' "$W/cut.log" | head -n 1)
whole_out="$W/whole/long.mp4"; cut_out="$W/cut/long.mp4"
[ -s "$cut_out" ] || die "no continued output"
ratio=$(awk -v a="$cpu_killed" -v b="$cpu_resumed" -v w="$cpu_whole" 'BEGIN{printf "%.3f", (a + b) / w}')
gap=$(ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 "$cut_out" | sort -g |
    awk 'NR > 1 {d = $1 - p; if (d > m) m = d; if (n == 0 || d < s) s = d; n++} {p = $1} END {printf "%.4f %.4f", s, m}')
from=$(awk -v s="$seam" 'BEGIN{print s - 2}'); to=$(awk -v s="$seam" 'BEGIN{print s + 2}')
trim="trim=start=$from:end=$to,setpts=PTS-STARTPTS"
ssim=$(ffmpeg -hide_banner -nostdin -i "$cut_out" -i "$whole_out" -lavfi "[0:v]$trim[a];[1:v]$trim[b];[a][b]ssim" -f null - 2>&1 |
    sed -n 's/.*All:\([0-9.]*\).*/\1/p' | tail -n 1)
echo
echo "# killed at ~50 % and continued (source $LONG s 1280x720; load now: $(cut -d ' ' -f 1-3 /proc/loadavg))"
echo "  CPU seconds: uninterrupted $cpu_whole, killed run $cpu_killed + continuation $cpu_resumed = ratio $ratio (goal <= 1.1)"
echo "  continued at ${seam} s"
echo "  video duration: source $(duration "$src" v:0), uninterrupted $(duration "$whole_out" v:0), continued $(duration "$cut_out" v:0)"
echo "  frames: uninterrupted $(frames "$whole_out"), continued $(frames "$cut_out")"
echo "  frame steps (min max s): $gap"
echo "  SSIM of +-2 s around the seam vs uninterrupted: $ssim"
echo "  audio end $(duration "$cut_out" a:0) vs video end $(duration "$cut_out" v:0)"
echo "RESUME cpu_ratio=$ratio ssim_seam=$ssim"

# ---- 2. what finishing costs ----
join_cost() {  # converted output, its conversion's wall seconds
    ff -i "$1" -c copy -movflags frag_keyframe+empty_moov+default_base_moof+frag_discont -use_editlist 0 \
        -output_ts_offset 1 -avoid_negative_ts make_non_negative "$W/frag.mp4" || die "making a fragmented copy failed"
    rm -f "$W/joined.mp4"
    "$BENCH" join "$W/frag.mp4" "$W/joined.mp4" | sed -n 's/join_seconds=//p'
}
wall_of() {  # wall seconds of one uninterrupted conversion of $1
    local d; d=$(mktemp -d)
    local t0 t1; t0=$(date +%s.%N)
    "$BENCH" convert "$d/state" "$d" "$1" > /dev/null || die "converting $1 failed"
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.2f", b - a}'
    cp "$d"/*.mp4 "$W/cost.mp4"; rm -rf "$d"
}
echo
echo "# finishing: joining the pieces into an MP4 with its index in front"
ref1080="${REF1080:-$W/ref1080.mp4}"
if [ ! -s "$ref1080" ]; then
    ff -f lavfi -i "testsrc2=s=1920x1080:r=25:d=20,noise=alls=4:allf=t,format=yuv420p" \
        -f lavfi -i "aevalsrc=0.25*sin(2*PI*440*t)+0.05*(random(0)-0.5)|0.25*sin(2*PI*660*t)+0.05*(random(1)-0.5):s=48000:c=stereo:d=20" \
        -c:v libx264 -preset fast -crf 19 -profile:v high -c:a aac -b:a 192k -ar 48000 "$ref1080" || die "generating ref1080.mp4 failed"
fi
for input in "$ref1080" "$src"; do
    if [ "$input" = "$src" ]; then
        conv=$wall_whole; cp "$whole_out" "$W/cost.mp4"
    else
        conv=$(wall_of "$input")
    fi
    join=$(join_cost "$W/cost.mp4")
    pct=$(awk -v j="$join" -v c="$conv" 'BEGIN{printf "%.2f", 100 * j / c}')
    echo "  $(basename "$input"): conversion ${conv} s, joining ${join} s = ${pct} % (goal < 2 %)"
    echo "FINISH $(basename "$input") join_percent=$pct"
done

# ---- 3. kills at random moments of a batch ----
echo
echo "# batch of three $BATCH s sources, $KILLS kills at random moments"
for n in 1 2 3; do make_source "short$n.mp4" "$BATCH" 640x360; done
batch=("$W/short1.mp4" "$W/short2.mp4" "$W/short3.mp4")
bad=0
for k in $(seq 1 "$KILLS"); do
    out="$W/batch$k"; rm -rf "$out"; mkdir -p "$out"; state="$W/batch$k.state"; rm -f "$state"
    "$BENCH" convert "$state" "$out" "${batch[@]}" > /dev/null &
    pid=$!
    sleep "$(awk -v s=$RANDOM -v w="$WINDOW" 'BEGIN{srand(s); printf "%.2f", 0.5 + rand() * w}')"
    kill -KILL $pid 2>/dev/null; wait $pid 2>/dev/null
    # Every finished file whole under its final name; the piece in work readable.
    while IFS=$'\t' read -r kind a b; do
        if [ "$kind" = done ]; then
            d=$(duration "$a" v:0)
            awk -v d="$d" -v b="$BATCH" 'BEGIN{exit !(d > b - 0.1 && d < b + 0.1)}' || { echo "  kill $k: $a is not whole ($d s)"; bad=1; }
        elif [ "$kind" = piece ] && [ -s "$b" ]; then
            ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets "$b" > /dev/null 2>&1 ||
                { echo "  kill $k: the piece $b does not read"; bad=1; }
        fi
    done < "$state"
    # Whatever has a final name is whole, whether the state knew it yet or not.
    for f in "$out"/*.mp4; do
        [ -e "$f" ] || continue
        d=$(duration "$f" v:0)
        awk -v d="$d" -v b="$BATCH" 'BEGIN{exit !(d > b - 0.1 && d < b + 0.1)}' || { echo "  kill $k: $f has a final name but is not whole"; bad=1; }
    done
    resumed_at=$("$BENCH" convert "$state" "$out" "${batch[@]}" --resume | sed -n 's/.*resumed_at=\([0-9.]*\).*/\1/p' | sort -g | tail -n 1)
    whole=0
    for n in 1 2 3; do
        d=$(duration "$out/short$n.mp4" v:0)
        awk -v d="$d" -v b="$BATCH" 'BEGIN{exit !(d > b - 0.1 && d < b + 0.1)}' && whole=$((whole + 1))
    done
    left=$(find "$out" -name '.*' | wc -l)
    echo "  kill $k: $whole of 3 converted after continuing (continued at ${resumed_at:-none} s), $left hidden files left"
    [ "$whole" = 3 ] && [ "$left" = 0 ] || bad=1
done
echo "BATCH kills=$KILLS all_good=$([ $bad = 0 ] && echo yes || echo no)"
