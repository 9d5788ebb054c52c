// WAV files from and for independent programs: sox, Python's wave module, libsndfile.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "base/TextFormat.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// Writes a WAV with Python's wave module; samples are a known ramp, returned as raw bytes.
// Extra chunks are spliced in before and/or after "data" the way other programs place them.
const char* kPythonWriter = R"PY(
import sys, wave, struct
path, channels, width, rate, frames, extra = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
raw = bytearray()
for f in range(frames):
    for c in range(channels):
        v = (f * 53 + c * 17) % 251
        raw += bytes([v]) if width == 1 else struct.pack('<h', (v - 125) * 200 + c)
w = wave.open(path, 'wb')
w.setnchannels(channels); w.setsampwidth(width); w.setframerate(rate)
w.writeframes(bytes(raw)); w.close()
data = open(path, 'rb').read()
def chunk(tag, body):
    return tag + struct.pack('<I', len(body)) + body + (b'\0' if len(body) % 2 else b'')
before = after = b''
if 'fact' in extra: before += chunk(b'fact', struct.pack('<I', frames))
if 'bext' in extra: before += chunk(b'bext', b'\x01' * 603)
if 'junk' in extra: before += chunk(b'JUNK', b'\0' * 28)
if 'info' in extra: after += chunk(b'LIST', b'INFO' + chunk(b'ISFT', b'test writer\0'))
if 'ext18' in extra:
    fmt_at = data.index(b'fmt ')
    body = data[fmt_at + 8: fmt_at + 24] + b'\0\0'
    data = data[:fmt_at] + chunk(b'fmt ', body) + data[fmt_at + 24:]
data_at = data.index(b'data')
out = data[12:data_at] + before + data[data_at:] + after
open(path, 'wb').write(b'RIFF' + struct.pack('<I', len(out) + 4) + b'WAVE' + out)
sys.stdout.buffer.write(bytes(raw).hex().encode())
)PY";

// Turns two digits into one byte, so "7dff" gives 125 and 255. A single digit left at the end is
// ignored, and std::stoi throws on a pair that does not start as a number.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Copies the samples in the layout the sound holds them in, for comparison with raw bytes from
// other programs. The braces pick the constructor from two pointers, as a pointer can't become a
// byte of a list.
std::vector<uint8_t> SoundBytes(const CWaveBuffer& s) { return {s.GetData(), s.GetData() + s.GetDataSize()}; }

} // namespace

TEST(WavPeers, FilesFromPythonWaveLoadSampleForSample)
{
    VELAR_NEEDS_TOOL("python3");
    struct Case {
        int channels, width, rate, frames;
        const char* extra;
    };
    TempDir dir;
    // The extras move the samples away from offset 44, so the loader has to walk the chunks. In
    // the last case they start at 12 + 26 + 12 + 36 + 8 = 94: RIFF header, an 18-byte "fmt ",
    // "fact", "JUNK" and the data header. The 603 bytes of "bext" are odd and need a pad byte to
    // be stepped over. The script tests for each word, so their order in the string does not
    // matter.
    for (const Case c : {Case{1, 1, 8000, 1001, ""}, Case{2, 1, 11025, 500, "fact"}, Case{1, 2, 22050, 777, "bext info"},
                         Case{2, 2, 44100, 1234, "junk info ext18"}, Case{1, 1, 8000, 3, "ext18 fact junk"}}) {
        const std::string path = dir / "py.wav";
        const ToolResult r = RunPython(kPythonWriter, {path, std::to_string(c.channels), std::to_string(c.width), std::to_string(c.rate),
                                                       std::to_string(c.frames), c.extra});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        CWaveBuffer s;
        ASSERT_TRUE(s.Probe(path)) << c.extra;
        // Loads into the object that Probe has just used, so nothing left from the probe may
        // disturb the full load.
        ASSERT_TRUE(s.Load(path)) << c.extra << ": " << s.GetError();
        EXPECT_EQ(s.GetChannels(), c.channels);
        EXPECT_EQ(s.GetBitsPerSample(), c.width * 8);
        EXPECT_EQ(s.GetRate(), c.rate);
        EXPECT_EQ(s.GetFrameCount(), c.frames);
        // The script prints the samples it generated, not what it reads back from the file, so
        // this compares with the source values.
        EXPECT_EQ(SoundBytes(s), FromHex(r.output)) << c.extra;
        // The "LIST" chunk of the "info" cases holds INFO and not labels, and must not turn into
        // markers.
        EXPECT_EQ(s.Markers().Count(), 0);
    }
}

TEST(WavPeers, FilesFromSoxLoadWithTheirValues)
{
    VELAR_NEEDS_TOOL("sox");
    struct Case {
        int channels, bits, rate;
        const char* synth;
    };
    TempDir dir;
    for (const Case c : {Case{1, 8, 8000, "square 100"}, Case{2, 16, 44100, "sine 440 sine 660"}, Case{1, 16, 11025, "saw 50"},
                         Case{2, 8, 22050, "square 30 sine 50"}}) {
        const std::string wav = dir / "sox.wav", raw = dir / "sox.raw";
        const std::string soxFormat = Format("-r %d -c %d -b %d", c.rate, c.channels, c.bits);
        // -D turns off dither, which would add noise to the samples. WAV keeps 8-bit samples
        // unsigned and 16-bit samples signed, hence the choice of encoding.
        ASSERT_EQ(RunCommand("sox -D -n --comment 'made by sox' " + soxFormat + " -e " + (c.bits == 8 ? "unsigned" : "signed") + " " + Quote(wav) +
                             " synth 0.3031 " + c.synth + " vol 0.9")
                      .exitCode,
                  0);
        // No format is given for the raw file, so sox keeps that of its input and the bytes can be
        // compared directly with the loaded ones.
        ASSERT_EQ(RunCommand("sox " + Quote(wav) + " -t raw " + Quote(raw)).exitCode, 0);
        CWaveBuffer s;
        ASSERT_TRUE(s.Load(wav)) << s.GetError();
        EXPECT_EQ(s.GetChannels(), c.channels);
        EXPECT_EQ(s.GetBitsPerSample(), c.bits);
        EXPECT_EQ(s.GetRate(), c.rate);
        EXPECT_EQ(SoundBytes(s), ReadBytes(raw)) << c.synth;
    }
    // Polarity of 8-bit sounds: our sample values equal what sox decodes as signed bytes.
    const std::string sq = dir / "sq.wav", s8 = dir / "sq.s8";
    ASSERT_EQ(RunCommand("sox -D -n -r 8000 -c 1 -b 8 -e unsigned " + Quote(sq) + " synth 0.01 square 100 sine 30").exitCode, 0);
    ASSERT_EQ(RunCommand("sox " + Quote(sq) + " -t s8 " + Quote(s8)).exitCode, 0);
    // One signed byte per frame and no header, so the file size is the frame count.
    const auto signedBytes = ReadBytes(s8);
    CWaveBuffer s;
    ASSERT_TRUE(s.Load(sq));
    ASSERT_EQ(static_cast<size_t>(s.GetFrameCount()), signedBytes.size());
    // The cast reads the byte as signed: 0xFF becomes -1. In the WAV file the same sample is 127,
    // as 8-bit samples there are centred on 128.
    for (int f = 0; f < s.GetFrameCount(); ++f) ASSERT_EQ(s.GetSample(0, f), static_cast<int8_t>(signedBytes[static_cast<size_t>(f)])) << f;
    // At 8000 frames a second a 100 Hz wave has 80 frames to a cycle, so frame 5 lies well inside
    // the first half of 40.
    EXPECT_GT(s.GetSample(0, 5), 20) << "the first half-cycle of a square wave is positive";
}

TEST(WavPeers, OurFilesReadBackInSoxAndPython)
{
    VELAR_NEEDS_TOOL("sox", "soxi", "python3");
    struct Case {
        int channels, bits, rate, frames;
    };
    TempDir dir;
    for (const Case c : {Case{1, 8, 8000, 999}, Case{2, 8, 11025, 100}, Case{1, 16, 22050, 1001}, Case{2, 16, 44100, 4410}}) {
        CWaveBuffer s;
        ASSERT_TRUE(s.Create(c.channels, c.bits, c.rate, c.frames));
        // The ramp runs from -127 to 127. For 16 bits it is multiplied by 250, which reaches 31750
        // and stays below the limit of 32767.
        for (int f = 0; f < c.frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch) s.SetSample(ch, f, ((f * 31 + ch * 7) % 255 - 127) * (c.bits == 8 ? 1 : 250));
        // The marker adds chunks after the samples, so the other programs must still find where
        // the samples end. With 999 frames of 8 bits a pad byte comes between them as well.
        s.AddMarker(c.frames / 2, "half way", 0);
        const std::string wav = dir / "ours.wav";
        ASSERT_TRUE(s.Save(wav));
        const std::string raw = dir / "ours.raw";
        const ToolResult converted = RunCommand("sox " + Quote(wav) + " -t raw " + Quote(raw));
        ASSERT_EQ(converted.exitCode, 0) << converted.output;
        EXPECT_EQ(ReadBytes(raw), SoundBytes(s));
        const ToolResult info = RunCommand("soxi " + Quote(wav));
        // The spaces before the colon are part of what soxi prints and have to match exactly.
        EXPECT_NE(info.output.find(Format("Channels       : %d", c.channels)), std::string::npos) << info.output;
        EXPECT_NE(info.output.find(Format("Sample Rate    : %d", c.rate)), std::string::npos) << info.output;
        const ToolResult r = RunPython("import sys, wave\nw = wave.open(sys.argv[1])\n"
                                       "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n"
                                       "sys.stdout.write(w.readframes(w.getnframes()).hex())\n",
                                       {wav});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The first line holds the four numbers and all after it is the hex text of the samples,
        // so the output is split at the first line break.
        const auto nl = r.output.find('\n');
        // Python gives the sample width in bytes, hence the division by 8.
        EXPECT_EQ(r.output.substr(0, nl), Format("%d %d %d %d", c.channels, c.bits / 8, c.rate, c.frames));
        EXPECT_EQ(FromHex(r.output.substr(nl + 1)), SoundBytes(s));
    }
}

TEST(WavPeers, LibsndfileSeesOurCuePoints)
{
    VELAR_NEEDS_TOOL("sndfile-info");
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 44100, 44100));
    // Silence is enough, as this test looks at the chunks and not at the samples.
    for (int f = 0; f < 44100; ++f) s.SetSample(0, f, 0);
    s.AddMarker(1000, "first", 0);
    // One marker with a region and one without, so the label list holds both kinds.
    s.AddMarker(30000, "second", 2000);
    ASSERT_TRUE(s.Save(dir / "cues.wav"));
    // The tool prints a log of the chunks it meets. The checks below search that text, so they
    // rest on its wording, such as the spaces in "Count : 2".
    const ToolResult r = RunCommand("sndfile-info " + Quote(dir / "cues.wav"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("cue "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Count : 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("1000"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("30000"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("labl"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("second"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Unknown"), std::string::npos) << "libsndfile finds nothing strange:\n" << r.output;
}
