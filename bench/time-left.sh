#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# time-left.sh - how far the time left that `reelsmith-cli convert` shows is
# from the truth. Makes 20 short clips and one long file (lavfi test
# picture and tone, 640x360 at 25 fps, AAC), converts them to 1280*720 in two
# orders (the clips first, then the long file first), reads the progress line
# on a terminal (a pty) every time it is redrawn, and prints for 10 %, 50 %
# and 90 % of each run's wall time the job's time left that the line showed
# then against the wall time the job really still took: the error as a share
# of the truth (+ means the estimate said longer), and the worst error of
# every redraw from 10 % of the wall time on while more than 5 s were left.
# The words are rounded as the user reads them (5 s, 10 s, a minute), which
# is part of the error. BUSY_AFTER makes the machine busier part way: a busy
# loop on one core from that many seconds into each run to its end.
#
# usage:  bench/time-left.sh [WORKDIR]
# environment (all optional):
#   CLI=build/bin/reelsmith-cli   the converter to measure
#   CLIPS=20 CLIP_SECONDS=8 LONG_SECONDS=240   the inputs
#   ORDERS="clips-first long-first"            the runs
#   SIZE=1280x720                              the output's frame size
#   BUSY_AFTER=                                seconds; empty: no busy loop
set -u -o pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CLI=${CLI:-$ROOT/build/bin/reelsmith-cli}
CLIPS=${CLIPS:-20}
CLIP_SECONDS=${CLIP_SECONDS:-8}
LONG_SECONDS=${LONG_SECONDS:-240}
ORDERS=${ORDERS:-"clips-first long-first"}
SIZE=${SIZE:-1280x720}
BUSY_AFTER=${BUSY_AFTER:-}

die() { echo "time-left.sh: $*" >&2; exit 1; }
[ -x "$CLI" ] || die "no converter at $CLI (build it, or set CLI)"
command -v ffmpeg >/dev/null || die "ffmpeg is missing (scripts/deps installs it)"
command -v python3 >/dev/null || die "python3 is missing (scripts/deps installs it)"

W=${1:-$(mktemp -d "${TMPDIR:-/tmp}/time-left-bench.XXXXXX")}
mkdir -p "$W/in" || die "cannot create $W"
W=$(cd "$W" && pwd)
# A job the converter records goes here, never into the user's state folder.
export XDG_STATE_HOME="$W/state"

make_input() {  # NAME SECONDS
    [ -s "$W/in/$1" ] && return 0
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=$2" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$2" \
        -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -b:a 128k -shortest \
        "$W/in/$1" || die "cannot make $1"
}
clips=()
for i in $(seq -w 1 "$CLIPS"); do
    make_input "clip$i.mp4" "$CLIP_SECONDS"
    clips+=("$W/in/clip$i.mp4")
done
make_input long.mp4 "$LONG_SECONDS"

echo "# time left shown by reelsmith-cli vs the truth: $CLIPS clips of ${CLIP_SECONDS}s and one of ${LONG_SECONDS}s, 640x360 -> $SIZE 25 fps${BUSY_AFTER:+, a busy loop on one core from ${BUSY_AFTER}s}"
echo "# load before: $(cut -d ' ' -f 1-3 /proc/loadavg), $(nproc) cores"
for order in $ORDERS; do
    case "$order" in
        clips-first) files=("${clips[@]}" "$W/in/long.mp4") ;;
        long-first) files=("$W/in/long.mp4" "${clips[@]}") ;;
        *) die "unknown order $order" ;;
    esac
    out="$W/out-$order"
    rm -rf "$out" && mkdir -p "$out"
    BUSY_AFTER="$BUSY_AFTER" python3 - "$order" "$CLI" convert -o "$out" --size "$SIZE" --rate 25 --quality 2000k \
        --audio-quality 128k --sample-rate 44100 --always-encode "${files[@]}" <<'PY' || die "the $order run failed"
import os, pty, re, subprocess, sys, time

order, command = sys.argv[1], sys.argv[2:]
busy_after = float(os.environ["BUSY_AFTER"]) if os.environ.get("BUSY_AFTER") else None
busy = None
primary, secondary = pty.openpty()
start = time.monotonic()
process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=secondary)
os.close(secondary)
shown = []  # (wall seconds, job seconds left the line said)
pending = b""
words = re.compile(r"all files: About (.*) left")


def seconds_of(text):
    total = 0
    for number, unit in re.findall(r"(\d+) (h|min|s)\b", text):
        total += int(number) * {"h": 3600, "min": 60, "s": 1}[unit]
    return total


first_shown = None
while True:
    try:
        chunk = os.read(primary, 4096)
    except OSError:
        break
    if not chunk:
        break
    now = time.monotonic() - start
    if busy is None and busy_after is not None and now >= busy_after:
        busy = subprocess.Popen(["sh", "-c", "while :; do :; done"])
    pending += chunk
    *lines, pending = re.split(rb"[\r\n]", pending)
    for line in lines:
        match = words.search(line.decode("utf-8", "replace"))
        if match:
            shown.append((now, seconds_of(match.group(1))))
            if first_shown is None:
                first_shown = now
status = process.wait()
total = time.monotonic() - start
if busy is not None:
    busy.kill()
    busy.wait()
if status not in (0,):
    print(f"  {order}: reelsmith-cli exited with {status}", file=sys.stderr)
    sys.exit(1)
print(f"  {order}: {total:.1f} s in all; first estimate after {first_shown:.1f} s" if first_shown is not None
      else f"  {order}: {total:.1f} s in all; no estimate shown")
for share in (0.10, 0.50, 0.90):
    at = share * total
    before = [s for s in shown if s[0] <= at]
    truth = total - at
    if not before:
        print(f"    at {share:4.0%} ({at:5.1f} s): nothing shown yet, truth {truth:5.1f} s")
        continue
    said = before[-1][1]
    error = (said - truth) / truth
    print(f"    at {share:4.0%} ({at:5.1f} s): shown {said:5.0f} s, truth {truth:5.1f} s, error {error:+6.1%}")
later = [(at, (said - (total - at)) / (total - at)) for at, said in shown if at >= 0.1 * total and total - at > 5.0]
if later:
    at, worst = max(later, key=lambda s: abs(s[1]))
    within = sum(1 for _, error in later if abs(error) <= 0.15) / len(later)
    print(f"    from 10 %: worst error {worst:+6.1%} at {at:5.1f} s; {within:.0%} of {len(later)} redraws within 15 %")
PY
done
echo "# load after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
