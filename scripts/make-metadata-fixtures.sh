#!/usr/bin/env bash
# Writes the small image samples in tests/fixtures/metadata/ and, beside each, what
# the real exiftool reads from it (<sample>.exiftool.json: "print" holds exiftool's
# display texts, "num" its plain numbers). The reader tests compare their values
# with these, so an independent implementation checks ours; CI only needs the
# committed files, not exiftool.
#
# The bare images are written here byte by byte; exiftool then adds the metadata,
# so the metadata blocks are laid out by a writer other than our own builders.
# Needs: python3, exiftool (Debian: libimage-exiftool-perl).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/tests/fixtures/metadata"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import struct, sys, zlib
work = sys.argv[1]

def seg(marker, payload):
    return b'\xff' + bytes([marker]) + struct.pack('>H', len(payload) + 2) + payload

def jpeg(width, height, progressive=False):
    b = b'\xff\xd8'
    b += seg(0xE0, b'JFIF\0' + bytes([1, 1, 1]) + struct.pack('>HH', 72, 72) + b'\0\0')
    b += seg(0xDB, b'\0' + bytes([1] * 64))
    b += seg(0xC2 if progressive else 0xC0,
             bytes([8]) + struct.pack('>HH', height, width) + bytes([1, 1, 0x11, 0]))
    b += seg(0xC4, b'\0' + bytes([1] + [0] * 15) + b'\0')
    b += seg(0xC4, b'\x10' + bytes([1] + [0] * 15) + b'\0')
    b += seg(0xDA, bytes([1, 1, 0, 0, 63, 0]))
    return b + b'\x00\x00\x00\xff\xd9'

def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

def png(width, height):
    raw = b''.join(b'\0' + b'\0' * (width * 3) for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))

def tiff(width, height):
    # One gray strip; entries sorted by tag as TIFF requires.
    pixels = b'\x80' * (width * height)
    entries = [(256, 3, 1, width), (257, 3, 1, height), (258, 3, 1, 8), (259, 3, 1, 1),
               (262, 3, 1, 1), (273, 4, 1, 0), (277, 3, 1, 1), (278, 3, 1, height),
               (279, 4, 1, len(pixels))]
    ifd_size = 2 + 12 * len(entries) + 4
    data_at = 8 + ifd_size
    b = b'II*\0' + struct.pack('<I', 8) + struct.pack('<H', len(entries))
    for tag, typ, count, value in entries:
        if tag == 273:
            value = data_at
        packed = struct.pack('<H', value) + b'\0\0' if typ == 3 else struct.pack('<I', value)
        b += struct.pack('<HHI', tag, typ, count) + packed
    return b + struct.pack('<I', 0) + pixels

open(f'{work}/base.jpg', 'wb').write(jpeg(16, 8))
open(f'{work}/thumb.jpg', 'wb').write(jpeg(8, 8))
open(f'{work}/progressive.jpg', 'wb').write(jpeg(32, 24, progressive=True))
open(f'{work}/base.png', 'wb').write(png(3, 2))
open(f'{work}/base.tif', 'wb').write(tiff(4, 2))
PY

et() { exiftool -q -q -overwrite_original "$@"; }
camera=(-Make=Vantrel -Model="Test Cam 1" -Artist="Ann Example" -Software="fixture 1.0"
  -DateTimeOriginal="2021:07:04 13:45:10" -CreateDate="2021:07:04 13:45:11"
  -ModifyDate="2022:01:02 03:04:05" -Orientation#=6 -XResolution=300 -YResolution=300
  -ResolutionUnit=inches -FNumber=2.8 -ExposureTime=1/250 -ISO=200 -EXIF:Flash#=16
  -ExposureProgram#=2 -MeteringMode#=5 -WhiteBalance#=0 -FocalLength=4.25
  -ColorSpace#=1 -ExifImageWidth=16 -ExifImageHeight=8 -ExposureCompensation=-0.7
  -LensModel="Fixed 4.25mm" -SubSecTimeOriginal=042
  -GPSLatitude=48.858222 -GPSLatitudeRef=N -GPSLongitude=2.2945 -GPSLongitudeRef=E
  -GPSAltitude=35.5 -GPSAltitudeRef#=0 -GPSTimeStamp=11:45:10 -GPSDateStamp=2021:07:04)

# EXIF in both byte orders, with a thumbnail (IFD1) in the big-endian one.
cp "$work/base.jpg" "$out/exif-mm.jpg"
et -ExifByteOrder=Big-endian "${camera[@]}" "-ThumbnailImage<=$work/thumb.jpg" "$out/exif-mm.jpg"
cp "$work/base.jpg" "$out/exif-ii.jpg"
et -ExifByteOrder=Little-endian "${camera[@]}" "$out/exif-ii.jpg"

# XMP: bags, language alternatives, simple properties.
cp "$work/progressive.jpg" "$out/xmp.jpg"
et -XMP-dc:Subject=alpha -XMP-dc:Subject=beta -XMP-dc:Subject=gamma -XMP-dc:Title="Bridge at dusk" \
  -XMP-dc:Creator="Ann Example" -XMP-xmp:Rating=5 -XMP-xmp:CreatorTool="fixture 1.0" \
  -XMP-photoshop:City=Paris -XMP-exif:DateTimeOriginal="2021:07:04 13:45:10" \
  -XMP-tiff:Orientation#=1 "$out/xmp.jpg"

# IPTC in a Photoshop APP13 segment.
cp "$work/base.jpg" "$out/iptc.jpg"
et -IPTC:Keywords=alpha -IPTC:Keywords=beta -IPTC:Keywords=gamma -IPTC:By-line="Ann Example" \
  -IPTC:Caption-Abstract="A bridge at dusk" -IPTC:DateCreated=2021:07:04 \
  -IPTC:TimeCreated=13:45:10+02:00 -IPTC:City=Paris -IPTC:ObjectName="Bridge" \
  -IPTC:Country-PrimaryLocationName=France -IPTC:ObjectCycle#=a "$out/iptc.jpg"

# PNG with an eXIf chunk and an XMP iTXt chunk.
cp "$work/base.png" "$out/exif-xmp.png"
et -EXIF:Make=Vantrel -EXIF:Model="Test Cam 1" -EXIF:DateTimeOriginal="2021:07:04 13:45:10" \
  -XMP-dc:Title="Png title" -XMP-xmp:Rating=3 "$out/exif-xmp.png"

# TIFF with EXIF and GPS directories and an XMP packet (tag 700).
cp "$work/base.tif" "$out/camera.tif"
et "${camera[@]}" -XMP-dc:Title="Tiff title" "$out/camera.tif"

"$here/scripts/write-exiftool-json.sh" "$out"/*.jpg "$out"/*.png "$out"/*.tif
ls -l "$out"
