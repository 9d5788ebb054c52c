#!/usr/bin/env bash
# Small seed inputs for every harness, made by the peers the readers must agree with (sox and
# Python's wave, aifc and sunau modules) and by hand where a peer writes nothing of the kind.
#   make-seeds.sh DIR   fills DIR/<harness>/ (one folder per harness)
set -euo pipefail
out=${1:?usage: make-seeds.sh DIR}
for tool in sox python3 ncgen; do
  command -v "$tool" >/dev/null || { echo "make-seeds.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out"/{wav_read,aiff_read,au_read,sound_roundtrip,ini,clipboard_image,sofa}

# sox: a short tone in every layout each format holds.
for c in 1 2; do
  for b in 8 16; do
    sox -n -r 8000 -c $c -b $b "$out/wav_read/sox-$c-$b.wav" synth 0.01 sine 440 2>/dev/null
    sox -n -r 11025 -c $c -b $b "$out/aiff_read/sox-$c-$b.aiff" synth 0.01 sine 440 2>/dev/null
    sox -n -r 8000 -c $c -b $b -e signed-integer "$out/au_read/sox-$c-$b.au" synth 0.01 sine 440 2>/dev/null
  done
  sox -n -r 8000 -c $c -e u-law "$out/au_read/sox-$c-ulaw.au" synth 0.01 sine 440 2>/dev/null
  sox -n -r 8000 -c $c -e a-law "$out/au_read/sox-$c-alaw.au" synth 0.01 sine 440 2>/dev/null
done
# The encodings that are converted into 16 bits on the way in.
for e in "-b 24" "-b 32" "-e float -b 32" "-e float -b 64" "-e u-law" "-e a-law"; do
  tag=$(echo "$e" | tr -d ' -')
  sox -n -r 8000 -c 2 $e "$out/wav_read/sox-$tag.wav" synth 0.004 sine 440 2>/dev/null
  sox -n -r 8000 -c 2 $e "$out/au_read/sox-$tag.au" synth 0.004 sine 440 2>/dev/null
  sox -n -r 8000 -c 1 $e -t aifc "$out/aiff_read/sox-$tag.aifc" synth 0.004 sine 440 2>/dev/null
  # Other programs put such images on the clipboard too.
  cp "$out/wav_read/sox-$tag.wav" "$out/clipboard_image/"
done
sox -n -r 8000 -c 1 -b 24 "$out/aiff_read/sox-24.aiff" synth 0.004 sine 440 2>/dev/null
sox -n -r 8000 -c 2 -b 16 -L -t aifc "$out/aiff_read/sox-sowt.aifc" synth 0.004 sine 440 2>/dev/null
# More than two channels or bits sox writes only in WAVE_FORMAT_EXTENSIBLE.
sox -n -r 8000 -c 4 -b 16 "$out/wav_read/sox-4ch.wav" synth 0.004 sine 440 2>/dev/null
sox -n -r 8000 -c 1 -b 16 "$out/au_read/sox-annotated.au" synth 0.005 sine 300 2>/dev/null
sox -n -r 22050 -c 2 -b 16 -L "$out/wav_read/sox-comment.wav" synth 0.005 sine 300 2>/dev/null

# Streams whose writers leave their sizes open (a pipe), little-endian AU, the block codecs
# whose length only their blocks tell.
sox -n -r 8000 -c 2 -b 16 -t aiff - synth 0.004 sine 440 2>/dev/null | cat >"$out/aiff_read/sox-pipe.aiff"
sox -n -r 8000 -c 1 -b 16 -t wav - synth 0.004 sine 440 2>/dev/null | cat >"$out/wav_read/sox-pipe.wav"
sox -n -r 8000 -c 2 -b 16 -L -t au "$out/au_read/sox-le.au" synth 0.004 sine 440 2>/dev/null
for e in ima-adpcm ms-adpcm gsm-full-rate; do
  sox -n -r 8000 -c 1 -e $e "$out/wav_read/sox-$e.wav" synth 0.05 sine 440 2>/dev/null
done

python3 -W ignore - "$out" <<'PY'
import aifc, random, struct, sunau, sys, wave
out = sys.argv[1]
frames = lambda n, width, ch: bytes((i * 37 + c * 11) % 256 for i in range(n * width * ch) for c in [0])

def chunk(cid, body):
    return cid + struct.pack('<I', len(body)) + body + (b'\0' if len(body) % 2 else b'')

def riff(*chunks):
    body = b'WAVE' + b''.join(chunks)
    return b'RIFF' + struct.pack('<I', len(body)) + body

fmt = lambda ch, bits, rate: chunk(b'fmt ', struct.pack('<HHIIHH', 1, ch, rate, rate * ch * bits // 8, ch * bits // 8, bits))
data = lambda n, ch, bits: chunk(b'data', frames(n, bits // 8, ch))
cue = lambda points: chunk(b'cue ', struct.pack('<I', len(points)) + b''.join(
    struct.pack('<II4sIII', name, pos, b'data', 0, 0, pos) for name, pos in points))
adtl = lambda *subs: chunk(b'LIST', b'adtl' + b''.join(subs))
labl = lambda name, text: chunk(b'labl', struct.pack('<I', name) + text + b'\0')
ltxt = lambda name, length: chunk(b'ltxt', struct.pack('<IIIHHHH', name, length, 0x206e6772, 0, 0, 0, 0))

seeds = {
    'markers.wav': riff(fmt(1, 16, 8000), data(64, 1, 16), cue([(1, 0), (2, 30)]),
                        adtl(labl(1, b'Marker 1'), labl(2, '마커'.encode()), ltxt(1, 10), ltxt(2, 0))),
    'markers-after.wav': riff(fmt(2, 8, 11025), data(40, 2, 8), cue([(7, 3)])) + adtl(labl(7, b'old writer')),
    'chunks.wav': riff(fmt(2, 16, 44100), chunk(b'fact', struct.pack('<I', 10)), chunk(b'JUNK', b'\0' * 7),
                       chunk(b'LIST', b'INFO' + chunk(b'INAM', b'seed\0')), data(10, 2, 16)),
    'fmt18.wav': riff(chunk(b'fmt ', struct.pack('<HHIIHHH', 1, 1, 8000, 8000, 1, 8, 0)), data(33, 1, 8)),
    'empty.wav': riff(fmt(1, 8, 8000), chunk(b'data', b'')),
    # Chunks that describe the samples twice: the file opens by the first.
    'two-data.wav': riff(fmt(1, 16, 8000), data(4, 1, 16), data(16, 1, 16)),
    'two-fmt.wav': riff(fmt(1, 16, 8000), fmt(2, 8, 22050), data(6, 1, 16)),
    # Refused from the header: no rate, implausibly many channels, a frame beyond the samples.
    'rate-0.wav': riff(fmt(1, 16, 0), data(4, 1, 16)),
    'channels-65.wav': riff(fmt(65, 16, 8000), data(2, 65, 16)),
    'frame-beyond-data.wav': riff(fmt(40, 16, 8000), chunk(b'data', bytes(60))),
    # Cut short inside the samples; and the 64-bit form that is refused by name.
    'cut.wav': riff(fmt(2, 16, 8000), data(40, 2, 16))[:44 + 4 * 15 + 3],
    'rf64.wav': b'RF64' + struct.pack('<I', 0xFFFFFFFF) + b'WAVEds64' + struct.pack('<I', 28) + bytes(28) + fmt(1, 16, 8000) +
                b'data' + struct.pack('<I', 0xFFFFFFFF) + frames(8, 2, 1),
}
for name, image in seeds.items():
    open(f'{out}/wav_read/{name}', 'wb').write(image)
    # What other programs offer as audio/wav is the same kind of image.
    open(f'{out}/clipboard_image/{name}', 'wb').write(image)

for ch, width in [(1, 1), (2, 2)]:
    w = wave.open(f'{out}/wav_read/python-{ch}-{width}.wav', 'wb')
    w.setnchannels(ch); w.setsampwidth(width); w.setframerate(16000)
    w.writeframes(frames(21, width, ch)); w.close()
    a = aifc.open(f'{out}/aiff_read/python-{ch}-{width}.aiff', 'wb')
    a.aiff(); a.setnchannels(ch); a.setsampwidth(width); a.setframerate(22050)
    a.setmark(1, 5, b'mark'); a.writeframes(frames(17, width, ch)); a.close()
    s = sunau.open(f'{out}/au_read/python-{ch}-{width}.au', 'wb')
    s.setnchannels(ch); s.setsampwidth(width); s.setframerate(8000)
    s.writeframes(frames(19, width, ch)); s.close()

# AIFF of open sizes as ffmpeg streams it, with a second SSND, or cut short; AU files refused
# for their channels, of the other DEC magic, or cut short.
ext8000 = bytes.fromhex('400bfa00000000000000')
def form(*chunks):
    body = b'AIFF' + b''.join(chunks)
    return b'FORM' + struct.pack('>I', len(body)) + body
def bchunk(cid, body):
    return cid + struct.pack('>I', len(body)) + body + (b'\0' if len(body) % 2 else b'')
comm = lambda ch, n: bchunk(b'COMM', struct.pack('>hIh', ch, n, 16) + ext8000)
ssnd = lambda n, ch: bchunk(b'SSND', bytes(8) + frames(n, 2, ch))
aiffs = {
    'open-sizes.aiff': b'FORM' + bytes(4) + b'AIFF' + comm(1, 0) + b'SSND' + bytes(12) + frames(20, 2, 1),
    'two-ssnd.aiff': form(comm(1, 6), ssnd(6, 1), ssnd(9, 1)),
    'cut.aiff': form(comm(2, 30), ssnd(30, 2))[:54 + 4 * 11 + 1],
}
for name, image in aiffs.items():
    open(f'{out}/aiff_read/{name}', 'wb').write(image)
au = lambda magic, order, channels, size, body: magic + struct.pack(order + '5I', 24, size, 3, 8000, channels) + body
aus = {
    'channels-all-ones.au': au(b'.snd', '>', 0xFFFFFFFF, 0xFFFFFFFF, frames(10, 2, 1)),
    'channels-100000.au': au(b'.snd', '>', 100000, 0xFFFFFFFF, frames(10, 2, 1)),
    'dec-big.au': au(b'.sd\0', '>', 1, 20, frames(10, 2, 1)),
    'dec-little.au': au(b'\0ds.', '<', 2, 40, frames(10, 2, 2)),
    'cut.au': au(b'.snd', '>', 2, 400, frames(25, 2, 2) + b'\1'),
}
for name, image in aus.items():
    open(f'{out}/au_read/{name}', 'wb').write(image)
# Images cut short inside their samples, and of implausibly many channels.
open(f'{out}/clipboard_image/cut.wav', 'wb').write(riff(fmt(1, 16, 8000), data(30, 1, 16))[:44 + 2 * 9 + 1])
open(f'{out}/clipboard_image/channels-65.wav', 'wb').write(riff(fmt(65, 16, 8000), data(2, 65, 16)))

# The round-trip harness reads its own layout; any bytes will do, a few lengths of them.
rng = random.Random(19)
for n in (0, 8, 40, 300, 1200):
    open(f'{out}/sound_roundtrip/random-{n}', 'wb').write(bytes(rng.randrange(256) for _ in range(n)))
PY

# Settings files as people and programs leave them; the harness's first bytes name the key it writes.
ini() { printf '%b' "$2" >"$out/ini/$1"; }
ini options '\x07Options\x04Play\x011[Options]\nPLAYBACK DEVICE ID=-1\nKEEP UNDO STEPS=1\n\n[Display]\nGRID=1\n'
ini crlf '\x03Ok\x01K\x00[A]\r\nk=v\r\n[B]\r\nx = "quoted" \r\n'
ini bom '\x01A\x02kk\x03abc\xef\xbb\xbf[A]\nkk=1\n; comment\n[A]\nkk=2\n'
ini korean '\x06\xec\x84\xa0\xed\x83\x9d\x01K\x011[\xec\x84\xa0\xed\x83\x9d]\nK=+2147483648\nL=-99999999999\n'
ini ragged '\x01S\x01K\x00 [ S ] \n  K  =  1  \nno equals\n[unclosed\n=empty name\nlast=noeol'

# Sets of responses as the tools that measure them write them: netCDF-4 made by ncgen from a
# CDL text. A usable set, one whose sources are given in metres, one of another rate and one
# of a single direction.
python3 - "$out/sofa" <<'PY'
import sys
out = sys.argv[1]
def cdl(directions, rate=48000, taps=16, kind='spherical', convention='SimpleFreeFieldHRIR', receivers=2):
    m = len(directions)
    ir = ', '.join('0.5' if t == 2 + i + e else '0' for i in range(m) for e in range(receivers) for t in range(taps))
    src = ', '.join(f'{a}, {b}, {c}' for a, b, c in directions)
    rec = ', '.join(f'0, {0.09 if r == 0 else -0.09}, 0' for r in range(receivers))
    units = 'degree, degree, metre' if kind == 'spherical' else 'metre'
    return f"""netcdf sofa {{
dimensions: I = 1 ; C = 3 ; R = {receivers} ; E = 1 ; N = {taps} ; M = {m} ;
variables:
  double ListenerPosition(I, C) ; ListenerPosition:Type = "cartesian" ; ListenerPosition:Units = "metre" ;
  double ReceiverPosition(R, C, I) ; ReceiverPosition:Type = "cartesian" ; ReceiverPosition:Units = "metre" ;
  double SourcePosition(M, C) ; SourcePosition:Type = "{kind}" ; SourcePosition:Units = "{units}" ;
  double EmitterPosition(E, C, I) ; EmitterPosition:Type = "cartesian" ; EmitterPosition:Units = "metre" ;
  double ListenerUp(I, C) ; double ListenerView(I, C) ; ListenerView:Type = "cartesian" ; ListenerView:Units = "metre" ;
  double Data.IR(M, R, N) ; double Data.SamplingRate(I) ; Data.SamplingRate:Units = "hertz" ; double Data.Delay(I, R) ;
  :Conventions = "SOFA" ; :Version = "1.0" ; :SOFAConventions = "{convention}" ; :SOFAConventionsVersion = "1.0" ;
  :APIName = "seed" ; :APIVersion = "1" ; :AuthorContact = "" ; :Organization = "" ; :License = "" ; :DataType = "FIR" ;
  :RoomType = "free field" ; :Title = "" ; :DateCreated = "" ; :DateModified = "" ;
data:
  ListenerPosition = 0, 0, 0 ; ReceiverPosition = {rec} ; SourcePosition = {src} ; EmitterPosition = 0, 0, 0 ;
  ListenerUp = 0, 0, 1 ; ListenerView = 1, 0, 0 ; Data.IR = {ir} ; Data.SamplingRate = {rate} ;
  Data.Delay = {', '.join('0' for _ in range(receivers))} ;
}}
"""
ring = [(a, 0, 1.2) for a in range(0, 360, 45)] + [(0, 90, 1.2), (0, -60, 1.2)]
sets = {
    'ring': cdl(ring),
    'metres': cdl([(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)], kind='cartesian'),
    'rate-22050': cdl(ring[:6], rate=22050, taps=8),
    'one-direction': cdl([(30, 10, 1)]),
}
for name, text in sets.items():
    open(f'{out}/{name}.cdl', 'w').write(text)
PY
for c in "$out"/sofa/*.cdl; do
  ncgen -k nc4 -o "${c%.cdl}.sofa" "$c" && rm "$c"
done
