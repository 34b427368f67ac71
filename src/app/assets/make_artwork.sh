#!/usr/bin/env bash
# Regenerates the window's background picture and the program icon from scratch
# with ImageMagick. The results are committed; the build only embeds them.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"

# Background: a soft sky-blue diagonal gradient with faint concentric rings, saved
# as a baseline (non-progressive) JPEG of 1920 x 1200.
convert -size 1200x1920 gradient:'#e8f0f8'-'#fbfdff' -rotate 90 \
    \( -size 1920x1200 xc:none -fill none -stroke '#d6e4f1' -strokewidth 3 \
       -draw 'circle 1500,300 1500,520' -draw 'circle 1500,300 1500,760' \
       -draw 'circle 1500,300 1500,1000' -draw 'circle 1500,300 1500,1240' \
       -draw 'circle 470,40 470,170' -draw 'circle 470,40 470,290' -draw 'circle 470,40 470,410' \
       -draw 'circle 300,1000 300,1180' -draw 'circle 300,1000 300,1400' \) \
    -composite -interlace none -sampling-factor 4:2:0 -quality 82 -strip \
    background.jpg

# Icon: a blue rounded tile with three linked white nodes (one host, its network).
convert -size 256x256 xc:none \
    -fill '#2f6db5' -draw 'roundrectangle 8,8 247,247 44,44' \
    -stroke white -strokewidth 14 -draw 'line 128,78 70,180' -draw 'line 128,78 186,180' \
    -draw 'line 70,180 186,180' -stroke none -fill white \
    -draw 'circle 128,78 128,112' -draw 'circle 70,180 70,208' -draw 'circle 186,180 186,208' \
    -fill '#2f6db5' -draw 'circle 128,78 128,96' \
    -depth 8 -strip PNG32:icon-256.png
for size in 48 32 24 16; do
    convert icon-256.png -resize ${size}x${size} -depth 8 -strip PNG32:icon-${size}.png
done
# The packaging step installs these same images as the desktop icon.
# The Windows program's icon resource: the same five images in one .ico, each at
# 32 bits per pixel (ImageMagick stores the 256-pixel one as PNG, the rest as DIBs).
convert icon-256.png icon-48.png icon-32.png icon-24.png icon-16.png icon.ico
