// Sun/NeXT audio files: encodings from sox and Python's sunau, the G.711 codecs against sox's
// own decoding, files we write read back by both, and the header's kept values and refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/formats/PeerSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/AuFile.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// The bytes ".snd" read as one big-endian word; the same four bytes taken in little-endian order
// would give 0x646E732E, so this also pins the byte order.
constexpr uint32_t kSnd = 0x2E736E64;

// The six header words in file order, then what follows them. The defaults describe a mono 8-bit
// linear file of four frames, so a test sets only the fields it is about.
struct AuParts {
    uint32_t magic = kSnd;
    uint32_t headerSize = 0; // 0: 24 + annotation bytes
    // All ones leave the length open: the reader then takes the samples up to the end of the file,
    // as EdgeCasesOfTheHeader checks.
    uint32_t dataSize = 0xFFFFFFFF;
    uint32_t encoding = 2;
    uint32_t rate = 8000;
    uint32_t channels = 1;
    std::string annotation; // written with its zeros to a multiple of 4
    std::vector<uint8_t> samples = {0x00, 0x7F, 0x80, 0xFF};
};

// Writes the parts as given, without checking them. A nonzero headerSize changes only the word in
// the header, not where the samples go, so a test can claim a header that runs past the end of the
// file.
std::vector<uint8_t> AuBytes(const AuParts& p)
{
    Bytes info;
    // Adds one to four zeros, never none, so the text is always terminated. "note" has 4 bytes and
    // gets 4 more, which makes the header 24 + 8 = 32; an empty annotation adds nothing and leaves
    // it at 24.
    if (!p.annotation.empty()) info.Raw(p.annotation).Zeros(4 - p.annotation.size() % 4);
    Bytes b;
    b.BE32(p.magic).BE32(p.headerSize ? p.headerSize : static_cast<uint32_t>(24 + info.Size())).BE32(p.dataSize).BE32(p.encoding);
    b.BE32(p.rate).BE32(p.channels).Raw(info.data).Raw(p.samples);
    return b.data;
}

// One byte of each value, in order, so that the index of a decoded sample is its code.
std::vector<uint8_t> AllCodes()
{
    std::vector<uint8_t> codes(256);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int i = 0; i < 256; ++i) codes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    return codes;
}

// Writes a file with sunau and prints, as hex, the little-endian samples a reader should get from
// it. Sample v runs from −32768 and depends on frame and channel, so swapped channels show up:
// frame 0 of channel 0 is −32768, frame 1 is −24849. For ULAW the printed samples have been
// through the codec once, since the original values do not survive it.
const char* kSunauWriter = R"PY(
import sys, sunau, struct, audioop
path, channels, width, rate, frames, comptype = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
raw = bytearray()  # little-endian, as the module's codec takes it
for f in range(frames):
    for c in range(channels):
        v = (f * 7919 + c * 104729) % 65536 - 32768
        raw += struct.pack('<h', v) if width == 2 else struct.pack('b', v >> 8)
raw = bytes(raw)
w = sunau.open(path, 'wb')
w.setnchannels(channels); w.setsampwidth(width); w.setframerate(rate)
w.setcomptype(comptype, '')
w._info = b'written by sunau'  # the module has no public setter for the annotation
if comptype == 'ULAW':
    w.writeframes(raw)
    raw = audioop.ulaw2lin(audioop.lin2ulaw(raw, width), 2)  # what the file holds
else:
    w.writeframes(audioop.byteswap(raw, width))  # linear samples are stored big-endian
w.close()
sys.stdout.write(raw.hex())
)PY";

// Prints five words (channels, width, rate, frames, compression type) and then every sample in
// decimal. The caller relies on this order and takes the samples from word 5 on.
const char* kSunauReader = R"PY(
import sys, sunau, struct, audioop
r = sunau.open(sys.argv[1], 'rb')
n, w = r.getnframes(), r.getsampwidth()
raw = r.readframes(n)
# linear samples come as stored (big-endian), decoded μ-law in the machine's order
order = '<' if r.getcomptype() == 'ULAW' else '>'
vals = struct.unpack(order + '%dh' % (len(raw) // 2), raw) if w == 2 else struct.unpack('%db' % len(raw), raw)
print(r.getnchannels(), w, r.getframerate(), n, r.getcomptype())
print(' '.join(map(str, vals)))
)PY";

// Splits at spaces and newlines. Runs of them give no empty words, and a last word without a
// newline after it is kept.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

} // namespace

// Puts all 256 codes in one mono file for each law, 1 being μ-law and 27 A-law, and compares our
// samples with those sox decodes from the same file, so neither table is checked against itself.
TEST(AuCodecs, EveryLawCodeDecodesAsSoxDecodesIt)
{
    VELAR_NEEDS_TOOL("sox");
    TempDir dir;
    for (uint32_t encoding : {1u, 27u}) {
        AuParts p;
        p.encoding = encoding;
        p.samples = AllCodes();
        WriteBytes(dir / "codes.au", AuBytes(p));
        CWaveBuffer s;
        ASSERT_TRUE(CAuFile().Read(dir / "codes.au", s)) << s.GetError();
        EXPECT_EQ(s.GetBitsPerSample(), 16);
        EXPECT_EQ(s.GetFrameCount(), 256);
        EXPECT_EQ(SamplesOf(s), SoxSamples(dir / "codes.au", 16)) << "encoding " << encoding;
    }
}

// The decoders return 14-bit and 13-bit values, so the factors 4 and 8 bring them to 16-bit scale:
// the top μ-law value is 8031, and 8031 * 4 = 32124.
TEST(AuCodecs, LawEndsAndZeros)
{
    EXPECT_EQ(CAuFile::MuLawToLinear14(0x00) * 4, -32124);
    EXPECT_EQ(CAuFile::MuLawToLinear14(0x80) * 4, 32124);
    EXPECT_EQ(CAuFile::MuLawToLinear14(0xFF), 0);
    EXPECT_EQ(CAuFile::MuLawToLinear14(0x7F), 0);
    EXPECT_EQ(CAuFile::ALawToLinear13(0xD5), 1); // 0x80 ^ 0x55: the smallest positive step
    EXPECT_EQ(CAuFile::ALawToLinear13(0x55), -1);
    EXPECT_EQ(CAuFile::ALawToLinear13(0xAA) * 8, 32256);
    EXPECT_EQ(CAuFile::ALawToLinear13(0x2A) * 8, -32256);
    // Encoder rows worked from the segment table: x < 32 gives 255 − x ÷ 2, the last row 128.
    struct Case {
        int x;
        uint8_t mu;
    };
    // Each pair straddles a segment edge: 31 gives 255 − 15 = 240, and 32 starts the next row at
    // 239. Values above 8158 stay at 128 instead of running into the other sign. Negative input
    // clears the top bit, so −1 gives 127, the negative zero.
    for (const Case c : {Case{0, 0xFF}, Case{31, 240}, Case{32, 239}, Case{95, 224}, Case{96, 223}, Case{8159, 128}, Case{8160, 128},
                         Case{-1, 127}, Case{-8031, 0x00}, Case{8031, 0x80}, Case{-8192, 0}})
        EXPECT_EQ(CAuFile::LinearToMuLaw(c.x), c.mu) << c.x;
    // Unlike the μ-law encoder, which takes 14-bit values, this one takes 16-bit ones. A-law has
    // no code for zero, so 0 goes to the smallest positive step.
    EXPECT_EQ(CAuFile::LinearToALaw(0), 0xD5);
    EXPECT_EQ(CAuFile::LinearToALaw(-32768), CAuFile::LinearToALaw(-32767)) << "the magnitude of −32768 is taken as 0x7FFF";
}

// Decodes each code and encodes the result again, then encodes the 14-bit range and bounds the
// error after decoding.
TEST(AuCodecs, EncodersInvertTheDecoders)
{
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<uint8_t>(c);
        if (code != 0x7F) { // μ-law's negative zero encodes as the positive one
            EXPECT_EQ(CAuFile::LinearToMuLaw(CAuFile::MuLawToLinear14(code)), code) << c;
        }
        // All 256 codes must come back here, since A-law has two distinct smallest values, 1 and
        // −1, where μ-law has two zeros. The factor 8 brings the 13-bit value to the scale the
        // encoder takes.
        EXPECT_EQ(CAuFile::LinearToALaw(CAuFile::ALawToLinear13(code) * 8), code) << c;
    }
    // Every 14-bit value lands on a code whose value is within that segment's step.
    for (int x = -8191; x <= 8191; ++x) {
        const int back = CAuFile::MuLawToLinear14(CAuFile::LinearToMuLaw(x));
        const int magnitude = x < 0 ? -x : x;
        // Steps double from segment to segment, starting at 2 below 32. For x = 100 the step is 8:
        // the code is 223, which decodes to 99, an error of 1.
        const int step = magnitude < 32 ? 2 : magnitude < 96 ? 4 : magnitude < 224 ? 8 : magnitude < 480 ? 16 : magnitude < 992 ? 32 : magnitude < 2016 ? 64 : magnitude < 4064 ? 128 : 256;
        EXPECT_LE(std::abs(back - x), std::max(step, magnitude >= 8160 ? magnitude - 8031 : 0)) << x;
    }
}

// Covers both laws and both linear widths with files made by sox. The expected samples come from
// sox reading the same file afterwards, so the noise itself need not be known.
TEST(AuPeers, FilesFromSoxLoadWithTheirAnnotation)
{
    VELAR_NEEDS_TOOL("sox");
    TempDir dir;
    struct Case {
        const char* options;
        int channels;
        uint32_t encoding;
        int bits;
        const char* formatName;
    };
    // The law rows expect 16 bits because their one-byte codes are expanded on loading; the linear
    // rows keep the width they are stored in.
    for (const Case c : {Case{"-e u-law", 1, 1, 16, "muLaw"}, Case{"-e a-law", 2, 27, 16, "A-Law"}, Case{"-e signed -b 8", 2, 2, 8, "8-bit linear"},
                         Case{"-e signed -b 16", 1, 3, 16, "16-bit linear"}}) {
        const std::string path = dir / "sox.au";
        // Here -D turns dithering off, and the s in 777s counts samples rather than seconds.
        const ToolResult r = RunCommand("sox -D -r 11025 -c " + std::to_string(c.channels) + " -n " + c.options +
                                        " --comment 'take five' " + Quote(path) + " synth 777s whitenoise");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        CWaveBuffer s;
        ASSERT_TRUE(CAuFile().Read(path, s)) << s.GetError();
        EXPECT_EQ(s.GetChannels(), c.channels) << c.options;
        EXPECT_EQ(s.GetBitsPerSample(), c.bits) << c.options;
        EXPECT_EQ(s.GetRate(), 11025);
        EXPECT_EQ(s.GetFrameCount(), 777);
        EXPECT_EQ(s.GetAnnotation(), "take five");
        EXPECT_EQ(s.GetAuMagic(), kSnd);
        EXPECT_EQ(s.GetAuEncoding(), c.encoding);
        EXPECT_EQ(SamplesOf(s), SoxSamples(path, c.bits)) << c.options;
        EXPECT_EQ(CAuFile().GetFormatName(path), c.formatName);
    }
}

// The script's output is the expected result, so the frame formula lives only in the script. An
// odd frame count of 401 makes the mono 8-bit data an odd number of bytes.
TEST(AuPeers, FilesFromSunauLoad)
{
    VELAR_NEEDS_TOOL("python3");
    TempDir dir;
    struct Case {
        int channels, width;
        const char* comptype;
    };
    for (const Case c : {Case{1, 1, "NONE"}, Case{2, 2, "NONE"}, Case{2, 2, "ULAW"}}) {
        const std::string path = dir / "py.au";
        const ToolResult r = RunPython(kSunauWriter, {path, std::to_string(c.channels), std::to_string(c.width), "16000", "401", c.comptype});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        CWaveBuffer s;
        ASSERT_TRUE(CAuFile().Read(path, s)) << s.GetError();
        EXPECT_EQ(s.GetChannels(), c.channels);
        EXPECT_EQ(s.GetRate(), 16000);
        EXPECT_EQ(s.GetFrameCount(), 401);
        EXPECT_EQ(s.GetAnnotation(), "written by sunau");
        const bool law = std::string(c.comptype) == "ULAW";
        // The hex for ULAW is already expanded to two bytes per sample, whatever the width in the
        // row.
        const std::vector<int> expected = SignedValues(FromHex(r.output), law ? 16 : c.width * 8);
        EXPECT_EQ(SamplesOf(s), expected) << c.comptype;
    }
}

// Writes each sound, checks the header bytes directly, then has our reader, sox and, except for
// A-law, sunau agree on the samples.
TEST(AuPeers, FilesWeWriteAreReadBackBySoxAndSunau)
{
    VELAR_NEEDS_TOOL("sox", "python3");
    TempDir dir;
    struct Case {
        int channels, bits;
        uint32_t keptEncoding, fileEncoding;
    };
    // Which encoding is written depends on the kept one and on the bit depth now. None kept gives
    // μ-law and 27 stays 27 at either depth, but a linear encoding follows the depth: a sound kept
    // as 2 that now has 16 bits is written as 3, and one kept as 3 with 8 bits as 2.
    for (const Case c : {Case{1, 16, 0, 1}, Case{2, 8, 0, 1}, Case{2, 16, 27, 27}, Case{1, 8, 27, 27}, Case{1, 8, 2, 2}, Case{2, 16, 3, 3},
                         Case{1, 16, 2, 3}, Case{2, 8, 3, 2}}) {
        CWaveBuffer s;
        ASSERT_TRUE(s.Create(c.channels, c.bits, 22050, 513));
        FillPattern(s, c.keptEncoding + 10);
        s.SetAuOrigin(c.keptEncoding ? kSnd : 0, c.keptEncoding);
        s.SetAnnotation("ours");
        s.SetModified(true);
        const std::string path = dir / "ours.au";
        ASSERT_TRUE(CAuFile().Write(path, s));
        EXPECT_FALSE(s.IsModified());
        const auto bytes = ReadBytes(path);
        ASSERT_GE(bytes.size(), 31u);
        EXPECT_EQ(CSoundFile::ReadBE32(bytes.data()), kSnd);
        // The samples start at byte 31: 24 fixed bytes, the 4 letters of "ours" and 3 zeros.
        EXPECT_EQ(CSoundFile::ReadBE32(bytes.data() + 4), 27u + 4u);
        EXPECT_EQ(CSoundFile::ReadBE32(bytes.data() + 12), c.fileEncoding);
        // The length 7 is needed, since a string built from the literal alone would end at its
        // first zero.
        EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 31), std::string("ours\0\0\0", 7));

        CWaveBuffer back;
        ASSERT_TRUE(CAuFile().Read(path, back));
        EXPECT_EQ(back.GetAnnotation(), "ours");
        EXPECT_EQ(back.GetFrameCount(), 513);
        const bool law = c.fileEncoding == 1 || c.fileEncoding == 27;
        // Law files lose precision when written, so for them the samples are compared only between
        // the readers, not with the source.
        if (!law) {
            EXPECT_EQ(SamplesOf(back), SamplesOf(s)) << "linear files keep every sample";
        }
        const int fileBits = law ? 16 : c.bits;
        EXPECT_EQ(back.GetBitsPerSample(), fileBits);
        EXPECT_EQ(SoxSamples(path, fileBits), SamplesOf(back)) << c.channels << "/" << c.bits << " as " << c.fileEncoding;
        if (c.fileEncoding != 27) {
            const ToolResult r = RunPython(kSunauReader, {path});
            ASSERT_EQ(r.exitCode, 0) << r.output;
            const auto words = Words(r.output);
            ASSERT_GE(words.size(), 5u);
            EXPECT_EQ(words[0], std::to_string(c.channels));
            EXPECT_EQ(words[2], "22050");
            EXPECT_EQ(words[3], "513");
            std::vector<int> values;
            // Words 0 to 4 are the header line the script prints; the samples begin after it.
            for (size_t i = 5; i < words.size(); ++i) values.push_back(std::stoi(words[i]));
            EXPECT_EQ(values, SamplesOf(back)) << c.channels << "/" << c.bits << " as " << c.fileEncoding;
        }
    }
}

// The samples are 2000 bytes of one-byte codes in two channels, so 1000 frames. A data size of all
// ones or of zero both give the whole rest of the file, the same as the exact size.
TEST(AuFile, EdgeCasesOfTheHeader)
{
    TempDir dir;
    AuParts p;
    p.encoding = 1;
    p.channels = 2;
    p.samples.assign(2000, 0xFF);
    p.samples[0] = 0x00;
    for (uint32_t dataSize : {0xFFFFFFFFu, 0u, 2000u}) {
        p.dataSize = dataSize;
        WriteBytes(dir / "s.au", AuBytes(p));
        CWaveBuffer s;
        ASSERT_TRUE(CAuFile().Read(dir / "s.au", s)) << s.GetError();
        EXPECT_EQ(s.GetFrameCount(), 1000) << dataSize;
        // The first two bytes, 0x00 and 0xFF, are the left and right samples of frame 0, so this
        // also checks how channels are interleaved.
        EXPECT_EQ(s.GetSample(0, 0), -32124);
        EXPECT_EQ(s.GetSample(1, 0), 0);
        EXPECT_DOUBLE_EQ(s.GetDuration(), 1000.0 / 8000);
    }
    // A data size shorter than the file takes only that much.
    p.dataSize = 1001;
    WriteBytes(dir / "s.au", AuBytes(p));
    CWaveBuffer s;
    ASSERT_TRUE(CAuFile().Read(dir / "s.au", s));
    // 1001 bytes at two bytes a frame are 500 frames and one byte over.
    EXPECT_EQ(s.GetFrameCount(), 500) << "a trailing half frame is no frame";
}

// The sound has no AU origin, so it is written as μ-law. Its samples are the extremes and zero:
// −32124 / 4 = −8031 gives 0x00, 0 gives 0xFF and 32124 gives 0x80.
TEST(AuFile, MuLawWritesBackItsEnds)
{
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 8000, 3));
    s.SetSample(0, 0, -32124);
    s.SetSample(0, 1, 0);
    s.SetSample(0, 2, 32124);
    ASSERT_TRUE(CAuFile().Write(dir / "m.au", s));
    const auto bytes = ReadBytes(dir / "m.au");
    // Without an annotation the header still has 4 bytes after its fixed 24, so the samples start
    // at 28.
    ASSERT_EQ(bytes.size(), 28u + 3u);
    // The extra parentheses keep the macro from taking the commas in the braces as argument
    // separators.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()), (std::vector<uint8_t>{0x00, 0xFF, 0x80}));
}

// Goes through the functions that work by file name, where the other tests call CAuFile directly.
// 100 stereo frames of 16 bits become 200 bytes, because each sample is reduced to one code.
TEST(AuFile, WavSoundSavedAsAuBecomesMuLaw)
{
    TempDir dir;
    CWaveBuffer wav;
    ASSERT_TRUE(wav.Create(2, 16, 44100, 100));
    FillPattern(wav, 5);
    ASSERT_TRUE(wav.Save(dir / "a.wav"));
    CWaveBuffer s;
    ASSERT_TRUE(ReadSoundFile(dir / "a.wav", s));
    ASSERT_TRUE(WriteSoundFile(dir / "a.au", s, true));
    const auto bytes = ReadBytes(dir / "a.au");
    ASSERT_EQ(bytes.size(), 28u + 200u);
    EXPECT_EQ(CSoundFile::ReadBE32(bytes.data() + 8), 200u) << "one byte per sample";
    EXPECT_EQ(CSoundFile::ReadBE32(bytes.data() + 12), 1u);
    EXPECT_EQ(CAuFile().GetFormatName(dir / "a.au"), "muLaw");
}

// The data size is left open here, so the frame count has to come from the file's length: 1200
// bytes at 4 bytes a frame are 300.
TEST(AuFile, HeaderOnlyAndFormatOnlyReads)
{
    TempDir dir;
    AuParts p;
    p.encoding = 3;
    p.channels = 2;
    p.annotation = "note";
    p.samples.assign(4 * 300, 0x11);
    WriteBytes(dir / "h.au", AuBytes(p));
    // Declared before all three reads, so the final checks count progress over the whole test.
    StatusProgressRecorder progress;
    CWaveBuffer s;
    ASSERT_TRUE(CAuFile().ReadHeader(dir / "h.au", s));
    EXPECT_EQ(s.GetFrameCount(), 300);
    EXPECT_EQ(s.GetBitsPerSample(), 16);
    EXPECT_EQ(s.GetChannels(), 2);
    EXPECT_DOUBLE_EQ(s.GetDuration(), 300.0 / 8000);
    EXPECT_EQ(s.GetPathName(), dir / "h.au");
    EXPECT_EQ(s.GetAnnotation(), "note");
    EXPECT_EQ(s.GetAuEncoding(), 3u);
    EXPECT_EQ(s.GetData(), nullptr) << "no samples are read or allocated";
    EXPECT_EQ(s.GetSample(0, 10), 0);
    EXPECT_EQ(progress.shown, 0);

    CWaveBuffer silent;
    // With false the sound gets its full length but only silence, although the file holds 0x11 in
    // every sample byte.
    ASSERT_TRUE(CAuFile().Read(dir / "h.au", silent, false));
    EXPECT_EQ(silent.GetFrameCount(), 300);
    EXPECT_EQ(SamplesOf(silent), std::vector<int>(600, 0));
    CWaveBuffer full;
    ASSERT_TRUE(CAuFile().Read(dir / "h.au", full, true));
    EXPECT_EQ(full.GetSample(1, 299), 0x1111);
    // One text after three reads: only the full read reported progress.
    EXPECT_EQ(progress.texts, std::vector<std::string>{"Read file"});
    EXPECT_EQ(progress.removed, 1);
}

// Each refusal must give exactly one message, store the same text as the sound's error and leave
// the sound's frame count alone.
TEST(AuFile, RefusedFilesSayWhy)
{
    TempDir dir;
    // Starts from valid defaults and changes one field, so the refusal can only come from that
    // field.
    auto with = [](auto change) {
        AuParts p;
        change(p);
        return AuBytes(p);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"encoding 23", with([](AuParts& p) { p.encoding = 23; }), "unsupported AU encoding 23 (G.721 ADPCM)"},
        {"encoding 99", with([](AuParts& p) { p.encoding = 99; }), "unsupported AU encoding 99"},
        {"no channels", with([](AuParts& p) { p.channels = 0; }), "unsupported AU channel count 0"},
        {"a WAV file", RiffWave(Bytes().ChunkLE("fmt ", PcmFormat(1, 8, 8000)).ChunkLE("data", Bytes().Zeros(40))),
         "Not an AU file: it does not begin with \".snd\"."},
        {"three bytes", {'.', 's', 'n'}, "Not an AU file: it does not begin with \".snd\"."},
        {"rate 0", with([](AuParts& p) { p.rate = 0; }), "unsupported AU sample rate 0"},
        {"rate too high", with([](AuParts& p) { p.rate = 0x80000000u; }), "unsupported AU sample rate 2147483648"},
        {"header beyond the file", with([](AuParts& p) { p.headerSize = 0x7FFFFFF0; }), "unexpected EOF in AU header"},
        {"short header", {'.', 's', 'n', 'd', 0, 0, 0, 24}, "unexpected EOF in AU header"},
        {"absurd data size", with([](AuParts& p) { p.dataSize = 0x7FFFFFF0; }), "unexpected EOF in AU data"},
    };
    for (const Case& c : cases) {
        WriteBytes(dir / "bad.au", c.bytes);
        MessageRecorder messages;
        CWaveBuffer s;
        // The sound gets five frames first, so a failed read that cleared or resized it would be
        // noticed.
        ASSERT_TRUE(s.Create(1, 8, 8000, 5));
        EXPECT_FALSE(CAuFile().Read(dir / "bad.au", s)) << c.name;
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(s.GetError(), c.message) << c.name;
        EXPECT_EQ(s.GetFrameCount(), 5) << c.name << ": the sound is left as it was";
        EXPECT_FALSE(CAuFile().ReadHeader(dir / "bad.au", s)) << c.name;
    }
    MessageRecorder messages;
    CWaveBuffer s;
    // A file that is not there fails without any message, unlike one with bad content.
    EXPECT_FALSE(CAuFile().Read(dir / "missing.au", s));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(CAuFile().GetFormatName(dir / "missing.au"), "");
    WriteBytes(dir / "enc.au", with([](AuParts& p) { p.encoding = 23; }));
    EXPECT_EQ(CAuFile().GetFormatName(dir / "enc.au"), "");
    // Encoding 0 is named as μ-law, whereas the unsupported 23 above has no name at all.
    WriteBytes(dir / "enc.au", with([](AuParts& p) { p.encoding = 0; }));
    EXPECT_EQ(CAuFile().GetFormatName(dir / "enc.au"), "muLaw");
}

// The header's data size sets the length, and the frames the file lacks are silent. A shortfall of
// 300 bytes is loaded this way, while the absurd size in RefusedFilesSayWhy is refused.
TEST(AuFile, FileEndingInsideTheSamplesLoadsWithSilenceAfterIt)
{
    TempDir dir;
    for (uint32_t encoding : {1u, 2u, 3u, 27u}) {
        AuParts p;
        p.encoding = encoding;
        p.channels = 2;
        p.samples.assign(100, 0x40); // not silent in any encoding
        p.dataSize = 400;
        WriteBytes(dir / "cut.au", AuBytes(p));
        CWaveBuffer s;
        ASSERT_TRUE(CAuFile().Read(dir / "cut.au", s)) << s.GetError();
        // 400 bytes in two channels are 200 frames of one-byte samples or 100 of 16-bit ones; the
        // 100 bytes present fill a quarter of them, 50 or 25.
        const int frames = encoding == 3 ? 100 : 200;
        const int present = encoding == 3 ? 25 : 50;
        ASSERT_EQ(s.GetFrameCount(), frames) << encoding;
        for (int f = 0; f < frames; ++f) {
            // Checks both sides at once: a frame must be zero from the cut on and must not be zero
            // before it.
            EXPECT_EQ(s.GetSample(0, f) == 0, f >= present) << "encoding " << encoding << " frame " << f;
        }
    }
}

// Writing a 24-bit sound is refused, and the file already at that path must keep its exact bytes.
// A folder that does not exist also makes Write return false.
TEST(AuFile, FailedSavesLeaveTheOldFile)
{
    TempDir dir;
    const std::string path = dir / "keep.au";
    WriteBytes(path, AuBytes(AuParts{}));
    const auto before = ReadBytes(path);
    CWaveBuffer wide;
    ASSERT_TRUE(wide.Create(1, 24, 8000, 10));
    MessageRecorder messages;
    EXPECT_FALSE(CAuFile().Write(path, wide));
    EXPECT_EQ(ReadBytes(path), before);
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 8, 8000, 10));
    EXPECT_FALSE(CAuFile().Write(dir / "no/such/folder/x.au", s));
}
