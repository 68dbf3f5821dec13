#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# preview.sh - how long the preview takes on a 60 s 1080p25 H.264 clip
# (ffmpeg's testsrc2 and a tone, libx264 veryfast at 6 Mbit/s, AAC), made once
# with a key frame every 2 s and once every 10 s: the window's first
# picture, the point's own picture, its processor time, a slider step and a
# drag across the whole slider (bench/PreviewBench.cpp says what each is).
# Each clip is previewed with every choice the source's (its H.264 copied)
# and encoded to 1280x720 at 25 fps; the first picture at 30% (18 s, on a
# key frame of both), then, for the same figures, at the last picture
# before a key frame (the longest decoding from the key frame before it).
#
# usage:  bench/preview.sh [WORKDIR]
# environment (all optional):
#   BENCH=build/bin/preview-bench   the program that times it
#   RUNS=5                          runs of each figure
set -u -o pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BENCH=${BENCH:-$ROOT/build/bin/preview-bench}
RUNS=${RUNS:-5}

die() { echo "preview.sh: $*" >&2; exit 1; }
[ -x "$BENCH" ] || die "no preview-bench at $BENCH (build the target preview-bench, or set BENCH)"

W=${1:-$(mktemp -d "${TMPDIR:-/tmp}/preview-bench.XXXXXX")}
mkdir -p "$W" || die "cannot create $W"
for gop in 2 10; do
  clip="$W/gop$gop.mp4"
  if [ ! -s "$clip" ]; then
    ffmpeg -hide_banner -loglevel error -nostdin -y \
      -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=60 \
      -f lavfi -i sine=frequency=440:sample_rate=48000:duration=60 \
      -c:v libx264 -preset veryfast -profile:v high -b:v 6M \
      -g $((gop * 25)) -keyint_min $((gop * 25)) -sc_threshold 0 \
      -c:a aac -b:a 192k -ac 2 -shortest "$clip" || die "ffmpeg could not make $clip"
  fi
done
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
for gop in 2 10; do
  for mode in same encode; do
    echo "== 1080p25 H.264, a key frame every $gop s, $mode, at 30%"
    "$BENCH" "$W/gop$gop.mp4" "$mode" "$RUNS" || die "preview-bench failed"
    late=$(awk -v g="$gop" 'BEGIN { printf "%.2f", 3 * g - 0.04 }')
    echo "== the same at $late s"
    "$BENCH" "$W/gop$gop.mp4" "$mode" "$RUNS" "$late" | head -3 || die "preview-bench failed"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
