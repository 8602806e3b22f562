#!/usr/bin/env bash
# Makes the seed corpus of the fuzz targets with ImageMagick (and heif-enc,
# avifenc, cwebp and img2webp for HEIF, AVIF and WebP): small pictures of
# every layout the decoders read, and broken ones named "bad-...".
set -euo pipefail
cd "$(dirname "$0")/seeds"
src=$(mktemp --suffix=.png)
trap 'rm -f "$src"' EXIT
convert -size 13x7 gradient:red-blue -swirl 90 "$src"

convert "$src" -type TrueColor BMP3:bmp/rgb24.bmp
convert "$src" -colors 200 -type Palette -compress None BMP3:bmp/palette8.bmp
convert "$src" -colors 12 -type Palette -compress None BMP3:bmp/palette4.bmp
convert "$src" -monochrome BMP3:bmp/mono1.bmp
convert "$src" -alpha set -define bmp:format=bmp4 BMP:bmp/v4-32bit.bmp
convert "$src" -define bmp:subtype=RGB565 BMP:bmp/rgb565.bmp
head -c 100 bmp/rgb24.bmp > bmp/bad-truncated.bmp
convert "$src" -colors 12 -type Palette -compress RLE BMP3:bmp/rle8.bmp

convert "$src" -quality 80 jpeg/baseline.jpg
convert "$src" -interlace JPEG jpeg/progressive.jpg
convert "$src" -colorspace Gray jpeg/grey.jpg
convert "$src" -colorspace CMYK jpeg/cmyk.jpg
convert "$src" -orient RightTop jpeg/exif-orientation-6.jpg
convert "$src" -sampling-factor 1x1 jpeg/no-subsampling.jpg
head -c 300 jpeg/baseline.jpg > jpeg/bad-truncated.jpg
head -c -2 jpeg/baseline.jpg > jpeg/no-eoi.jpg
convert "$src" ppm:- | cjpeg -arithmetic > jpeg/arithmetic.jpg
convert "$src" ppm:- | cjpeg -arithmetic -progressive > jpeg/arithmetic-progressive.jpg
python3 ../exif-thumbnail-seed.py jpeg/baseline.jpg > jpeg/exif-thumbnail.jpg

convert "$src" -depth 8 PNG24:png/rgb.png
convert "$src" -colorspace Gray -depth 8 -type Grayscale PNG:png/grey8.png
convert "$src" -alpha set -channel A -evaluate set 50% PNG32:png/rgba.png
convert "$src" -colors 4 PNG8:png/palette.png
convert "$src" -transparent red -colors 16 PNG8:png/palette-trns.png
convert "$src" -depth 16 PNG48:png/rgb16.png
convert "$src" -depth 16 -interlace PNG PNG48:png/rgb16-interlaced.png
convert "$src" -interlace PNG PNG24:png/rgb-interlaced.png
convert "$src" -colorspace Gray -depth 8 -type Grayscale -interlace PNG PNG:png/grey8-interlaced.png
convert "$src" -alpha set -channel A -evaluate set 50% -depth 16 -interlace PNG \
  PNG64:png/rgba16-interlaced.png
convert "$src" -colorspace Gray -depth 1 PNG:png/grey1.png
head -c 60 png/rgb.png > png/bad-truncated.png

mkdir -p heif webp
rgba=$(mktemp --suffix=.png)
trap 'rm -f "$src" "$rgba"' EXIT
convert "$src" -alpha set -channel A -evaluate set 50% PNG32:"$rgba"
heif-enc -q 60 "$src" -o heif/photo.heic
heif-enc -q 60 -t 4 "$src" -o heif/thumbnail.heic
heif-enc -q 60 "$rgba" -o heif/alpha.heic
avifenc -s 10 -d 8 "$src" heif/photo.avif >/dev/null
avifenc -s 10 -d 8 --irot 1 --imir 1 "$src" heif/turned.avif >/dev/null
avifenc -s 10 --cicp 12/13/6 -d 10 "$src" heif/p3-ten-bits.avif >/dev/null
head -c 300 heif/photo.heic > heif/bad-truncated.heic

cwebp -quiet -q 80 "$src" -o webp/lossy.webp
cwebp -quiet -lossless "$src" -o webp/lossless.webp
cwebp -quiet "$rgba" -o webp/alpha.webp
img2webp -loop 0 "$src" -lossy "$rgba" -o webp/animated.webp >/dev/null
head -c 40 webp/lossy.webp > webp/bad-truncated.webp

python3 ../avi-seeds.py avi
