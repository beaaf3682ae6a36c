#!/usr/bin/env bash
# Writes the samples in tests/fixtures/metadata/ that are laid out as cameras, phones,
# photo programs and music players write them, where the built-in readers once read
# them wrong, and beside each what the real exiftool reads from it:
#   phone.heic        Exif item whose offset field is 0, the TIFF header right after it
#                     (made from photo.heic, which scripts/make-media-fixtures.sh writes)
#   photomechanic.jpg IPTC date and time, XMP date and Photo Mechanic's own TimeCreated
#   blank-title.jpg   an image description of 32 blanks, as Nikon and Sony cameras write
#   orientation.jpg   the orientation in EXIF and in XMP (tiff:Orientation)
#   iptc.tif          a TIFF whose IPTC block (by-line, object name) sits in IFD0
#   genre-number.mp3  an ID3 version 2.4 genre given by its number alone ("13")
#   rip.mp3           comment frames as iTunes writes them, its own notes first
#   genre-number.aiff the same genre in an AIFF file's ID3 chunk
#   track.wav         a WAVE file's INFO track number ("02/10")
#   id3.wav           a WAVE file with an "id3 " chunk (as mutagen writes it)
#   camera.avi        an AVI clip with a camera's "IDIT" recording date
#   location.mp4      an MP4 whose position ffmpeg keeps in a 3GPP "loci" box
#   raw.nef .dng .cr2 .rw2 .cr3  raw files whose IFD0 (or moov) holds a preview, not the
#                     picture, laid out after the makers' formats, a few hundred bytes
#   sample.gif .ico .psd .xcf .docx .odt  the formats with a built-in reader that had no
#                     sample, so every one of them is in the tests that read them all
# The files are written by ffmpeg, exiftool and mutagen where those write the layout,
# and byte by byte here where no tool does (the raw formats, the phone's Exif item, the
# INFO and IDIT chunks). CI only needs the committed files.
# Needs: python3 with mutagen (Debian: python3-mutagen), ffmpeg (with libmp3lame),
# exiftool (libimage-exiftool-perl), ImageMagick (convert).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/tests/fixtures/metadata"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
py=/usr/bin/python3  # the system's, which has mutagen
ff() { ffmpeg -hide_banner -loglevel error -y -bitexact "$@"; }
et() { exiftool -q -q -overwrite_original "$@"; }

"$py" - "$work" "$out" <<'PY'
import struct, sys
work, out = sys.argv[1], sys.argv[2]

def seg(marker, payload):
    return b'\xff' + bytes([marker]) + struct.pack('>H', len(payload) + 2) + payload

def jpeg(width, height):
    b = b'\xff\xd8'
    b += seg(0xE0, b'JFIF\0' + bytes([1, 1, 1]) + struct.pack('>HH', 72, 72) + b'\0\0')
    b += seg(0xDB, b'\0' + bytes([1] * 64))
    b += seg(0xC0, bytes([8]) + struct.pack('>HH', height, width) + bytes([1, 1, 0x11, 0]))
    b += seg(0xC4, b'\0' + bytes([1] + [0] * 15) + b'\0')
    b += seg(0xC4, b'\x10' + bytes([1] + [0] * 15) + b'\0')
    b += seg(0xDA, bytes([1, 1, 0, 0, 63, 0]))
    return b + b'\x00\x00\x00\xff\xd9'

open(f'{work}/base.jpg', 'wb').write(jpeg(16, 8))

# ---- TIFF-structured blocks ----
ASCII, SHORT, LONG, RATIONAL = 2, 3, 4, 5

def tiff(ifds, big=False, magic=42, after_header=b'', data=b''):
    """ifds: list of directories, each a list of (tag, type, values); a value of
    ('ifd', n) points to directory n. IFD0 first; `data` (strip bytes) goes last and
    the entries 273 (strip offsets) point to it."""
    e = '>' if big else '<'
    head = 8 + len(after_header)
    starts, pos = [], head
    def value_bytes(typ, vals):
        if typ == ASCII:
            return vals.encode() + b'\0'
        if typ == SHORT:
            return b''.join(struct.pack(e + 'H', v) for v in vals)
        if typ == RATIONAL:
            return b''.join(struct.pack(e + 'II', n, d) for n, d in vals)
        if typ in (1, 7):  # BYTE, UNDEFINED
            return bytes(vals)
        return b''.join(struct.pack(e + 'I', v) for v in vals)
    sizes = []
    for ifd in ifds:
        area = sum((len(value_bytes(t, v)) + 1) & ~1 for _, t, v in ifd
                   if not isinstance(v, tuple) and len(value_bytes(t, v)) > 4)
        sizes.append(2 + 12 * len(ifd) + 4 + area)
    for s in sizes:
        starts.append(pos)
        pos += s
    data_at = pos
    order = b'MM' if big else b'II'
    b = order + struct.pack(e + 'HI', magic, head) + after_header
    for i, ifd in enumerate(ifds):
        area_at = starts[i] + 2 + 12 * len(ifd) + 4
        area = b''
        b += struct.pack(e + 'H', len(ifd))
        for tag, typ, vals in sorted(ifd, key=lambda x: x[0]):
            if isinstance(vals, tuple):
                b += struct.pack(e + 'HHII', tag, LONG, 1, starts[vals[1]])
                continue
            if tag == 273:
                vals = [data_at]
            raw = value_bytes(typ, vals)
            count = len(raw) if typ == ASCII else len(vals)
            if len(raw) <= 4:
                b += struct.pack(e + 'HHI', tag, typ, count) + raw.ljust(4, b'\0')
            else:
                b += struct.pack(e + 'HHII', tag, typ, count, area_at + len(area))
                area += raw + (b'\0' if len(raw) % 2 else b'')
        b += struct.pack(e + 'I', 0) + area
    assert len(b) == data_at, (len(b), data_at)
    return b + data

def camera(make, model, date):
    return [(271, ASCII, make), (272, ASCII, model), (274, SHORT, [1]), (306, ASCII, date)]

def exif_dir(date, extra=()):
    return [(36867, ASCII, date), (37521, ASCII, '12')] + list(extra)

pixels = bytes(64)

# Nikon NEF: big-endian; IFD0 a 160 x 106 thumbnail of subfile type 1, its sub-
# directories a preview and the raw picture (subfile type 0).
nef = tiff([
    [(254, LONG, [1]), (256, LONG, [160]), (257, LONG, [106]), (259, SHORT, [1]), (273, LONG, [0]),
     (279, LONG, [64]), *camera('NIKON CORPORATION', 'NIKON D70', '2005:03:04 10:11:12'),
     (330, LONG, ('ifd', 3)), (34665, LONG, ('ifd', 1))],
    exif_dir('2005:03:04 10:11:12'),
    [(254, LONG, [1]), (259, SHORT, [6])],
    [(254, LONG, [0]), (256, LONG, [3040]), (257, LONG, [2014]), (259, SHORT, [1])],
], big=True, data=pixels)
open(f'{out}/raw.nef', 'wb').write(nef)

# DNG: IFD0 an 8 x 8 preview of subfile type 1, the raw picture in its sub-directory.
dng = tiff([
    [(254, LONG, [1]), (256, LONG, [8]), (257, LONG, [8]), (259, SHORT, [1]), (273, LONG, [0]),
     (279, LONG, [64]), *camera('Ricoh', 'GR', '2019:05:06 07:08:09'), (50706, 1, [1, 4, 0, 0]),
     (330, LONG, ('ifd', 2)), (34665, LONG, ('ifd', 1))],
    exif_dir('2019:05:06 07:08:09'),
    [(254, LONG, [0]), (256, LONG, [4000]), (257, LONG, [3000]), (259, SHORT, [1])],
], data=pixels)
open(f'{out}/raw.dng', 'wb').write(dng)

# Canon CR2: "CR", version 2.0 and the raw directory's offset after the header;
# IFD0 a 1536 x 1024 preview, the picture's size in the EXIF directory.
cr2 = tiff([
    [(256, SHORT, [1536]), (257, SHORT, [1024]), (259, SHORT, [6]), (273, LONG, [0]), (279, LONG, [64]),
     *camera('Canon', 'Canon EOS 350D DIGITAL', '2006:01:02 03:04:05'), (34665, LONG, ('ifd', 1))],
    exif_dir('2006:01:02 03:04:05', [(40962, SHORT, [3456]), (40963, SHORT, [2304])]),
], after_header=b'CR\x02\x00' + struct.pack('<I', 0), data=pixels)
open(f'{out}/raw.cr2', 'wb').write(cr2)

# Panasonic RW2: magic 85, the sensor's size and borders in IFD0's own tags 2 to 7.
rw2 = tiff([
    [(1, 7, [0x30, 0x33, 0x31, 0x30]), (2, SHORT, [3016]), (3, SHORT, [2008]), (4, SHORT, [4]), (5, SHORT, [8]),
     (6, SHORT, [2004]), (7, SHORT, [3008]), *camera('Panasonic', 'DMC-FZ8', '2007:08:09 10:11:12'),
     (34665, LONG, ('ifd', 1))],
    exif_dir('2007:08:09 10:11:12'),
], magic=85)
open(f'{out}/raw.rw2', 'wb').write(rw2)

# A TIFF for exiftool to add IPTC to: one gray strip.
open(f'{work}/base.tif', 'wb').write(tiff([
    [(256, SHORT, [8]), (257, SHORT, [8]), (258, SHORT, [8]), (259, SHORT, [1]), (262, SHORT, [1]),
     (273, LONG, [0]), (277, SHORT, [1]), (278, SHORT, [8]), (279, LONG, [64])]], data=pixels))

# ---- ISO boxes ----
def box(kind, content):
    return struct.pack('>I', 8 + len(content)) + kind + content

# Canon CR3: ftyp "crx ", then in moov Canon's box of TIFF blocks (CMT1 IFD0, CMT2 the
# EXIF directory, CMT4 the GPS directory).
canon = bytes.fromhex('85c0b687820f11e08111f4ce462b6a48')
cmt1 = tiff([camera('Canon', 'Canon EOS R', '2021:07:04 13:45:11')])
cmt2 = tiff([exif_dir('2021:07:04 13:45:10')])
cmt4 = tiff([[(0, 1, [2, 3, 0, 0]), (1, ASCII, 'N'), (2, RATIONAL, [(48, 1), (51, 1), (2950, 100)]),
              (3, ASCII, 'E'), (4, RATIONAL, [(2, 1), (17, 1), (402, 10)])]])
mvhd = box(b'mvhd', bytes(4) + struct.pack('>IIII', 0, 0, 1000, 0) + bytes(80))
uuid = box(b'uuid', canon + box(b'CNCV', b'CanonCR3_001/00.09.00/00.00.00') + box(b'CMT1', cmt1) +
           box(b'CMT2', cmt2) + box(b'CMT4', cmt4))
ftyp = box(b'ftyp', b'crx ' + struct.pack('>I', 1) + b'crx isom')
open(f'{out}/raw.cr3', 'wb').write(ftyp + box(b'moov', uuid + mvhd))

# ---- the phone's HEIF: its Exif item rewritten as offset 0 + TIFF header ----
heic = bytearray(open(f'{out}/photo.heic', 'rb').read())
def children(start, end):
    while start + 8 <= end:
        size, kind = struct.unpack('>I4s', heic[start:start + 8])
        if size < 8:
            return
        yield kind, start, start + size
        start += size
meta = next((s, e) for k, s, e in children(0, len(heic)) if k == b'meta')
items, locations = {}, {}
for kind, s, e in children(meta[0] + 12, meta[1]):
    if kind == b'iinf':
        version = heic[s + 8]
        at = s + 12 + (4 if version else 2)
        for k, s2, e2 in children(at, e):
            if heic[s2 + 8] >= 2:
                item_id = struct.unpack('>H', heic[s2 + 12:s2 + 14])[0]
                items[item_id] = bytes(heic[s2 + 16:s2 + 20])
    elif kind == b'iloc':
        version = heic[s + 8]
        sizes = struct.unpack('>H', heic[s + 12:s + 14])[0]
        offset_size, length_size, base_size = sizes >> 12, (sizes >> 8) & 15, (sizes >> 4) & 15
        index_size = sizes & 15 if version else 0
        assert offset_size == 4 and length_size == 4 and base_size in (0, 4) and version in (0, 1)
        at = s + 14
        count = struct.unpack('>H', heic[at:at + 2])[0]
        at += 2
        for _ in range(count):
            item_id = struct.unpack('>H', heic[at:at + 2])[0]
            at += 2 + (2 if version else 0) + 2
            base = struct.unpack('>I', heic[at:at + 4])[0] if base_size else 0
            at += base_size
            extents = struct.unpack('>H', heic[at:at + 2])[0]
            at += 2
            for i in range(extents):
                at += index_size
                off, length = struct.unpack('>II', heic[at:at + 8])
                at += 8
                if i == 0:
                    locations[item_id] = (base + off, length)
exif_id = next(i for i, t in items.items() if t == b'Exif')
off, length = locations[exif_id]
item = bytes(heic[off:off + length])
assert item[:10] == b'\0\0\0\x06Exif\0\0', item[:10]
heic[off:off + length] = b'\0\0\0\0' + item[10:] + bytes(6)
open(f'{out}/phone.heic', 'wb').write(bytes(heic))

PY

# ---- photos: exiftool adds the blocks ----
cat > "$work/photomechanic.xmp" <<'XMP'
<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>
<x:xmpmeta xmlns:x='adobe:ns:meta/'>
<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>
 <rdf:Description rdf:about=''
  xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'
  xmlns:photomechanic='http://ns.camerabits.com/photomechanic/1.0/'
  xmlns:dc='http://purl.org/dc/elements/1.1/'>
  <photoshop:DateCreated>2006-10-29</photoshop:DateCreated>
  <photomechanic:TimeCreated>062751-0500</photomechanic:TimeCreated>
  <dc:creator><rdf:Seq><rdf:li>Ann Example</rdf:li></rdf:Seq></dc:creator>
 </rdf:Description>
</rdf:RDF>
</x:xmpmeta>
<?xpacket end='w'?>
XMP
cp "$work/base.jpg" "$out/photomechanic.jpg"
et "-xmp<=$work/photomechanic.xmp" "$out/photomechanic.jpg"
et -IPTC:DateCreated=2006:10:29 -IPTC:TimeCreated=06:27:51-05:00 -IPTC:By-line="Ann Example" \
  "$out/photomechanic.jpg"

cp "$work/base.jpg" "$out/blank-title.jpg"
et -EXIF:ImageDescription="                                " -EXIF:Make="NIKON CORPORATION" \
  -EXIF:Model="NIKON D70" -EXIF:DateTimeOriginal="2005:03:04 10:11:12" "$out/blank-title.jpg"

cp "$work/base.jpg" "$out/orientation.jpg"
et -EXIF:Orientation#=1 -XMP-tiff:Orientation#=1 -EXIF:Make=Vantrel "$out/orientation.jpg"

cp "$work/base.tif" "$out/iptc.tif"
et -IPTC:By-line="Ann Example" -IPTC:ObjectName="Pier" -IPTC:DateCreated=2021:07:04 \
  -IPTC:TimeCreated=13:45:10+02:00 "$out/iptc.tif"

# ---- music: ffmpeg writes the audio, mutagen the tags ----
ff -f lavfi -i anullsrc=r=8000:cl=mono -t 0.2 -c:a libmp3lame -b:a 8k -write_xing 0 "$work/plain.mp3"
ff -f lavfi -i anullsrc=r=8000:cl=mono -t 0.05 -c:a pcm_s16be "$work/plain.aiff"
ff -f lavfi -i anullsrc=r=8000:cl=mono -t 0.05 -c:a pcm_u8 "$work/plain.wav"
cp "$work/plain.mp3" "$out/genre-number.mp3"
cp "$work/plain.mp3" "$out/rip.mp3"
cp "$work/plain.aiff" "$out/genre-number.aiff"
cp "$work/plain.wav" "$out/id3.wav"
"$py" - "$out" <<'PY'
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TCON, COMM, TRCK
from mutagen.aiff import AIFF
from mutagen.wave import WAVE
out = sys.argv[1]

tag = ID3()
tag.add(TIT2(encoding=3, text='Numbered genre'))
tag.add(TPE1(encoding=3, text='Ann Example'))
tag.add(TCON(encoding=3, text='13'))
tag.save(f'{out}/genre-number.mp3', v2_version=4)

# iTunes writes its own notes as comment frames, before the user's comment.
tag = ID3()
tag.add(TIT2(encoding=1, text='Ripped song'))
tag.add(COMM(encoding=0, lang='eng', desc='iTunNORM', text=' 00000A8F 000009D1 00004E2B'))
tag.add(COMM(encoding=0, lang='eng', desc='iTunes_CDDB_TrackNumber', text='3'))
tag.add(COMM(encoding=1, lang='eng', desc='', text='Ripped at home'))
tag.add(TRCK(encoding=0, text='3/12'))
tag.save(f'{out}/rip.mp3', v2_version=3)

aiff = AIFF(f'{out}/genre-number.aiff')
aiff.add_tags()
aiff.tags.add(TIT2(encoding=3, text='Aiff genre'))
aiff.tags.add(TCON(encoding=3, text='13'))
aiff.save(v2_version=4)

wave = WAVE(f'{out}/id3.wav')
wave.add_tags()
wave.tags.add(TIT2(encoding=3, text='Wave tag'))
wave.tags.add(TPE1(encoding=3, text='Ann Example'))
wave.tags.add(TRCK(encoding=3, text='5/12'))
wave.tags.add(TCON(encoding=3, text='13'))
wave.save(v2_version=3)
PY

# ---- WAVE track number and the AVI camera date: chunks ffmpeg does not write ----
cp "$work/plain.wav" "$out/track.wav"
ff -t 2 -f lavfi -i testsrc=size=32x16:rate=2 -c:v mpeg4 -vtag XVID -flags:v +bitexact "$out/camera.avi"
"$py" - "$out" <<'PY'
import struct, sys
out = sys.argv[1]

def chunk(kind, data):
    return kind + struct.pack('<I', len(data)) + data + (b'\0' if len(data) % 2 else b'')

def add_to_list(path, list_type, new_chunks):
    """Adds chunks at the end of the first LIST of `list_type` (a new list at the end
    of the file when there is none) and fixes the sizes."""
    b = bytearray(open(path, 'rb').read())
    at = 12
    while at + 8 <= len(b):
        kind, size = bytes(b[at:at + 4]), struct.unpack('<I', b[at + 4:at + 8])[0]
        if kind == b'LIST' and b[at + 8:at + 12] == list_type:
            end = at + 8 + size
            b[end:end] = new_chunks
            b[at + 4:at + 8] = struct.pack('<I', size + len(new_chunks))
            break
        at += 8 + size + (size & 1)
    else:
        b += chunk(b'LIST', list_type + new_chunks)
    b[4:8] = struct.pack('<I', len(b) - 8)
    open(path, 'wb').write(bytes(b))

add_to_list(f'{out}/track.wav', b'INFO', chunk(b'INAM', b'Numbered take\0') + chunk(b'ITRK', b'02/10\0'))
add_to_list(f'{out}/camera.avi', b'hdrl', chunk(b'IDIT', b'Tue Oct 27 12:14:34 2009\n\0'))
PY

# ---- MP4: ffmpeg keeps a location in a 3GPP "loci" box ----
ff -t 2 -f lavfi -i testsrc=size=32x16:rate=1 -c:v mpeg4 -flags:v +bitexact \
  -metadata location=+48.8582+002.2945/ -metadata title="Located clip" "$out/location.mp4"

# ---- formats that had no sample: GIF, icon, Photoshop and GIMP images, documents ----
convert -size 16x8 gradient:red-blue "$out/sample.gif"
et -XMP-dc:Title="Gif title" -Comment="Gif comment" "$out/sample.gif"
convert -size 16x16 xc:orange "$out/sample.ico"
convert -size 16x8 gradient:gray-white "$out/sample.psd"
et -IPTC:By-line="Ann Example" -IPTC:ObjectName="Psd title" -XMP-dc:Title="Psd title" "$out/sample.psd"
"$py" - "$out" <<'PY'
import struct, sys, zipfile
out = sys.argv[1]

# GIMP: a version 11 header, the compression and a comment parasite, no layers.
comment = b'gimp-comment\0'
parasite = struct.pack('>I', len(comment)) + comment + struct.pack('>II', 1, 12) + b'Xcf comment\0'
xcf = b'gimp xcf v011\0' + struct.pack('>III', 16, 8, 0)
xcf += struct.pack('>II', 17, 1) + b'\1'                   # compression: RLE
xcf += struct.pack('>II', 21, len(parasite)) + parasite   # parasites
xcf += struct.pack('>II', 0, 0) + struct.pack('>II', 0, 0)  # end of properties, no layers or channels
open(f'{out}/sample.xcf', 'wb').write(xcf)

def package(path, parts):
    with zipfile.ZipFile(path, 'w') as z:
        for name, text in parts:
            info = zipfile.ZipInfo(name, date_time=(2021, 7, 4, 13, 45, 10))
            info.compress_type = zipfile.ZIP_STORED if name == 'mimetype' else zipfile.ZIP_DEFLATED
            z.writestr(info, text)

package(f'{out}/sample.docx', [
    ('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>'),
    ('docProps/core.xml', '<?xml version="1.0" encoding="UTF-8"?><cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:title>Quarterly report</dc:title><dc:creator>Ann Example</dc:creator><dcterms:created xsi:type="dcterms:W3CDTF">2021-07-04T13:45:10Z</dcterms:created></cp:coreProperties>'),
    ('docProps/app.xml', '<?xml version="1.0" encoding="UTF-8"?><Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Pages>3</Pages><Words>250</Words></Properties>'),
    ('word/document.xml', '<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>Text</w:t></w:r></w:p></w:body></w:document>'),
])
package(f'{out}/sample.odt', [
    ('mimetype', 'application/vnd.oasis.opendocument.text'),
    ('META-INF/manifest.xml', '<?xml version="1.0" encoding="UTF-8"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2"><manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/><manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/></manifest:manifest>'),
    ('meta.xml', '<?xml version="1.0" encoding="UTF-8"?><office:document-meta xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.2"><office:meta><dc:title>Minutes</dc:title><meta:initial-creator>Ann Example</meta:initial-creator><meta:creation-date>2021-07-04T13:45:10</meta:creation-date><meta:document-statistic meta:page-count="2" meta:word-count="120"/></office:meta></office:document-meta>'),
    ('content.xml', '<?xml version="1.0" encoding="UTF-8"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" office:version="1.2"><office:body><office:text/></office:body></office:document-content>'),
])
PY

cd "$out"
samples=(phone.heic photomechanic.jpg blank-title.jpg orientation.jpg iptc.tif genre-number.mp3 rip.mp3
  genre-number.aiff track.wav id3.wav camera.avi location.mp4 raw.nef raw.dng raw.cr2 raw.rw2 raw.cr3
  sample.gif sample.ico sample.psd sample.xcf sample.docx sample.odt)
"$here/scripts/write-exiftool-json.sh" "${samples[@]}"
ls -l "${samples[@]}"
