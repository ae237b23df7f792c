#!/usr/bin/env bash
# Renders the program's icon drawing (host/platform/win32/Icon.mvg, ImageMagick
# vector format on a 256 px grid) at the seven sizes of the Windows icon group
# and packs them, 32-bit with alpha, into host/platform/win32/Program.ico;
# the page's favicon (web/favicon.ico) is the same drawing at 16, 32 and
# 48 px, so the window shows the program's icon whichever one the browser
# takes. The output is committed; run again after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=host/platform/win32
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pngs=()
for n in 16 24 32 48 64 128 256; do
  scale=$(awk -v n="$n" 'BEGIN { printf "%.6f", n / 256 }')
  { echo "affine $scale 0 0 $scale 0 0"; grep -v '^viewbox' "$dir/Icon.mvg"; } >"$work/$n.mvg"
  convert -size "${n}x${n}" xc:none -draw "$(cat "$work/$n.mvg")" -define png:color-type=6 "png32:$work/$n.png"
  pngs+=("$work/$n.png")
done
convert "${pngs[@]}" "$dir/Program.ico"
convert "$work/16.png" "$work/32.png" "$work/48.png" web/favicon.ico
echo "wrote $dir/Program.ico and web/favicon.ico"
