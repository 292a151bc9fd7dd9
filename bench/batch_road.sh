#!/usr/bin/env bash
# The batch road, timed as whole processes: LABELS Code 128 labels (10,000 by
# default) from one CSV file written as PNG files by one `tresslin encode
# --batch`, against GNU barcode encoding the same texts from one file into
# one PostScript file (`barcode -e 128 -i FILE -o out.ps`) and bwip-js
# writing the same PNG files in one Node process. Prints the time per label
# of each and the two ratios with their targets: at most 2x GNU barcode's
# time per label, at least 20x faster than bwip-js. A peer that is not
# installed (bwip-js under $BENCH_PEERS/node_modules, default bench/peers;
# `barcode` on the PATH) is skipped. Then the same batch on --jobs 1 and 2,
# on Letter 3x10 label sheets against GNU barcode's tables, and into one
# ZIP. tresslin and GNU barcode run RUNS times each (3 by default), in
# turn, and their best runs are compared.
set -euo pipefail
build=${1:-build/release}
peers=${BENCH_PEERS:-bench/peers}
labels=${LABELS:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$labels" 'BEGIN { for (i = 1; i <= n; ++i) printf "TRS-%06d\n", i }' > "$work/texts.txt"
{ echo data; cat "$work/texts.txt"; } > "$work/labels.csv"
mkdir -p "$work/tresslin" "$work/bwip"

# "WALL CPU": the seconds a command takes, on the clock and on the
# processors (user and system), its output discarded. The wall times are
# compared; the CPU times show what a busy machine adds.
seconds() {
  local TIMEFORMAT='%R %U %S' measured
  measured=$({ time "$@" > /dev/null 2>&1; } 2>&1)
  awk -v m="$measured" 'BEGIN { split(m, t, " "); printf "%.6f %.6f", t[1], t[2] + t[3] }'
}
per_label_ms() {
  awk -v m="$1" -v n="$labels" 'BEGIN { split(m, t, " "); printf "%.3f ms (CPU %.3f ms)", t[1] * 1000 / n, t[2] * 1000 / n }'
}
ratio() { awk -v a="$1" -v b="$2" -v f="$3" 'BEGIN { split(a, x, " "); split(b, y, " "); printf f, x[1] / y[1] }'; }

# The faster of two "WALL CPU" figures.
faster() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); print (x[1] <= y[1] ? a : b) }'; }

# One batch into a new folder; the folder is left for counting.
tresslin_batch() {
  rm -rf "$work/tresslin" && mkdir -p "$work/tresslin"
  seconds "$build/tresslin" encode --module "$build/libtresslin.so" -s code128 \
    --batch "$work/labels.csv" --output-template "$work/tresslin/label-{n}.png"
}
gnu_batch() { seconds barcode -e 128 -i "$work/texts.txt" -o "$work/out.ps"; }

# The machine is shared: each side runs RUNS times, the two in turn, and
# the best run of each is compared.
runs=${RUNS:-3}
have_barcode=$(command -v barcode > /dev/null && echo yes || true)
echo "== batch road: $labels Code 128 labels as PNG files (best of $runs runs each, in turn)"
ours="" gnu=""
for ((run = 0; run < runs; ++run)); do
  measured=$(tresslin_batch)
  ours=$([ -z "$ours" ] && echo "$measured" || faster "$ours" "$measured")
  if [ -n "$have_barcode" ]; then
    measured=$(gnu_batch)
    gnu=$([ -z "$gnu" ] && echo "$measured" || faster "$gnu" "$measured")
  fi
done
written=$(find "$work/tresslin" -name '*.png' | wc -l)
echo "tresslin encode --batch: $(per_label_ms "$ours") per label ($written files)"

if [ -n "$have_barcode" ]; then
  echo "GNU barcode (one PostScript file): $(per_label_ms "$gnu") per label"
  echo "tresslin / GNU barcode: $(ratio "$ours" "$gnu" %.2f)x per label (target: at most 2x)"
else
  echo "GNU barcode: skipped, 'barcode' is not installed"
fi

bwip=$peers/node_modules/bwip-js
if command -v node > /dev/null && [ -d "$bwip" ]; then
  cat > "$work/bwip.js" << 'SCRIPT'
// Writes one Code 128 PNG per line of a text file, 2 pixels per module and
// 100 pixels high with a 20-module quiet zone, as tresslin draws them.
const [bwipPath, textsPath, outDir] = process.argv.slice(2);
const bwipjs = require(bwipPath);
const fs = require('fs');
const texts = fs.readFileSync(textsPath, 'utf8').split('\n').filter(Boolean);
(async () => {
  let n = 0;
  for (const text of texts) {
    const png = await bwipjs.toBuffer({bcid: 'code128', text, scale: 2, height: 17.6, paddingwidth: 20});
    fs.writeFileSync(`${outDir}/label-${++n}.png`, png);
  }
})();
SCRIPT
  theirs=$(seconds node "$work/bwip.js" "$(realpath "$bwip")" "$work/texts.txt" "$work/bwip")
  echo "bwip-js (one Node process): $(per_label_ms "$theirs") per label"
  echo "bwip-js / tresslin: $(ratio "$theirs" "$ours" %.1f)x, tresslin is faster by that (target: at least 20x)"
else
  echo "bwip-js: skipped, not installed under $peers/node_modules"
fi

# --jobs: the same batch on one thread, on two, and as two processes at
# once, each writing half of it on one thread. The two threads should gain
# at least 0.85 of what the two processes gain over one thread.
half=$((labels / 2))
{ echo data; head -n "$half" "$work/texts.txt"; } > "$work/first.csv"
{ echo data; tail -n +"$((half + 1))" "$work/texts.txt"; } > "$work/second.csv"
jobs_batch() {
  rm -rf "$work/jobs" && mkdir -p "$work/jobs"
  seconds "$build/tresslin" encode -s code128 --batch "$work/labels.csv" --jobs "$1" \
    --output-template "$work/jobs/label-{n}.png"
}
halves() {
  rm -rf "$work/jobs" && mkdir -p "$work/jobs"
  seconds bash -c "'$build/tresslin' encode -s code128 --batch '$work/first.csv' --jobs 1 \
      --output-template '$work/jobs/a-{n}.png' & \
    '$build/tresslin' encode -s code128 --batch '$work/second.csv' --jobs 1 \
      --output-template '$work/jobs/b-{n}.png' & wait"
}
one="" two="" split=""
for ((run = 0; run < runs; ++run)); do
  measured=$(jobs_batch 1); one=$([ -z "$one" ] && echo "$measured" || faster "$one" "$measured")
  measured=$(jobs_batch 2); two=$([ -z "$two" ] && echo "$measured" || faster "$two" "$measured")
  measured=$(halves); split=$([ -z "$split" ] && echo "$measured" || faster "$split" "$measured")
done
echo "--jobs 1: $(per_label_ms "$one"); --jobs 2: $(per_label_ms "$two"); two processes of half: $(per_label_ms "$split")"
awk -v a="$one" -v b="$two" -v c="$split" 'BEGIN {
  split(a, x, " "); split(b, y, " "); split(c, z, " ");
  printf "--jobs 2 speed-up %.2fx, two processes %.2fx: %.2f of it (target: at least 0.85)\n",
         x[1] / y[1], x[1] / z[1], (x[1] / y[1]) / (x[1] / z[1]) }'

# Labels as people print them: the same labels on Letter 3x10 sheets in one
# PDF against GNU barcode's PostScript tables of the same sheet, and into one
# ZIP against the PNG files above.
sheet_batch() {
  seconds "$build/tresslin" encode -s code128 --dpi 300 --scale 3 --batch "$work/labels.csv" --jobs 1 \
    --sheet 5160 "$work/sheets.pdf"
}
gnu_sheets() { seconds barcode -e 128 -t 3x10 -i "$work/texts.txt" -o "$work/sheets.ps"; }
zip_batch() {
  seconds "$build/tresslin" encode -s code128 --batch "$work/labels.csv" --jobs 1 \
    --output-template "label-{n}.png" --archive "$work/labels.zip"
}
sheets="" gnu_tables="" zip=""
for ((run = 0; run < runs; ++run)); do
  measured=$(sheet_batch); sheets=$([ -z "$sheets" ] && echo "$measured" || faster "$sheets" "$measured")
  measured=$(zip_batch); zip=$([ -z "$zip" ] && echo "$measured" || faster "$zip" "$measured")
  if [ -n "$have_barcode" ]; then
    measured=$(gnu_sheets); gnu_tables=$([ -z "$gnu_tables" ] && echo "$measured" || faster "$gnu_tables" "$measured")
  fi
done
echo "label sheets (Letter 3x10, one PDF): $(per_label_ms "$sheets") per label"
if [ -n "$have_barcode" ]; then
  echo "GNU barcode tables (-t 3x10, one PostScript file): $(per_label_ms "$gnu_tables") per label"
  echo "sheets / GNU barcode tables: $(ratio "$sheets" "$gnu_tables" %.2f)x per label (target: at most 2x)"
fi
echo "one ZIP: $(per_label_ms "$zip") per label; PNG files (--jobs 1): $(per_label_ms "$one") per label"
echo "ZIP / PNG files: $(ratio "$zip" "$one" %.2f)x per label (target: at most 1x)"
