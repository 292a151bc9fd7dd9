#!/usr/bin/env bash
# Writes a few sample pictures into demo/ with tresslin encode and prints
# their paths. The module of this build is used, whatever the registry says.
set -euo pipefail
build=${1:-build/release}
tresslin=("$build/tresslin" encode --module "$build/libtresslin.so")
mkdir -p demo

"${tresslin[@]}" -s code128 -d "Tresslin-128" demo/code128.png
"${tresslin[@]}" -s code11 -d "123-4567" --text bottom demo/code11-text.gif
"${tresslin[@]}" -s code128 -d "ROTATED" --rotate 90 --box --border 4 demo/code128-rotated.bmp
"${tresslin[@]}" -s ean13 -d 4006381333931 --text bottom demo/ean13.png
printf 'data,output\nBATCH-1,demo/batch-1.png\nBATCH-2,demo/batch-2.png\n' |
  "${tresslin[@]}" -s code128 --batch -

for picture in demo/code128.png demo/code11-text.gif demo/code128-rotated.bmp demo/ean13.png \
               demo/batch-1.png demo/batch-2.png; do
  echo "$(pwd)/$picture"
done
