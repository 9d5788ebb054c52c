// AIFF files from sox and Python's aifc module, files we write read back by both, and the
// reader's messages for the files it refuses or warns about.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/formats/PeerSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/AiffFile.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// Checks the AIFF reader and writer against two independent programs and against files built byte
// by byte. The helpers assemble a file from parts that are valid by default, so a test changes the
// one part it is about. The peer tests run sox or a Python script and compare sample values in
// both directions. The remaining tests fix the exact header bytes, the messages, how cut or
// odd-sized data is handled, and what a failed save leaves behind.
Bytes Extended(long double v)
{
    uint8_t b[10];
    CSoundFile::EncodeExtended(v, b);
    Bytes out;
    out.Raw(std::vector<uint8_t>(b, b + 10));
    return out;
}

// The body of a COMM chunk without its header: 2 + 4 + 2 + 10 = 18 bytes, big-endian. Nothing is
// checked, so tests can pass impossible channel counts, depths and rates.
Bytes Comm(int channels, uint32_t frames, int bits, long double rate)
{
    Bytes c;
    c.BE16(static_cast<uint16_t>(channels)).BE32(frames).BE16(static_cast<uint16_t>(bits)).Raw(Extended(rate).data);
    return c;
}

// The defaults make a valid file of four mono 8-bit frames. The number of frames is not derived
// from the samples: a test that changes the depth or the channels sets both, unless it wants them
// to disagree.
struct AiffParts {
    int channels = 1;
    uint32_t frames = 4;
    int bits = 8;
    long double rate = 8000;
    std::vector<uint8_t> samples = {0x00, 0x7F, 0x80, 0xFF};
    const char* formType = "AIFF";
    Bytes before;  // chunks before COMM
    Bytes between; // chunks between COMM and SSND
    Bytes after;   // chunks after SSND
    // The offset is written into SSND and also filled with that many zero bytes, so the samples
    // really start where the header says.
    uint32_t offset = 0, blockSize = 0;
    bool withComm = true;
};

// Puts the parts in file order and writes the sizes last, when the body is known. The default file
// has 58 bytes, of which the samples are the last 4.
std::vector<uint8_t> AiffBytes(const AiffParts& p)
{
    Bytes body;
    body.Tag(p.formType).Raw(p.before.data);
    if (p.withComm) body.ChunkBE("COMM", Comm(p.channels, p.frames, p.bits, p.rate));
    body.Raw(p.between.data);
    Bytes ssnd;
    // The two numbers at the start and the filler belong to the chunk, so its size is 8 + offset +
    // samples.
    ssnd.BE32(p.offset).BE32(p.blockSize).Zeros(p.offset).Raw(p.samples);
    body.ChunkBE("SSND", ssnd);
    body.Raw(p.after.data);
    Bytes file;
    // The FORM size counts the type and the chunks but not the 8 bytes of its own header, 50 for
    // the default file.
    file.Tag("FORM").BE32(static_cast<uint32_t>(body.Size())).Raw(body.data);
    return file.data;
}

// Writes a file with Python's aifc module, then rebuilds it so that MARK stands before the samples
// and two text chunks before COMM. The path must end in ".aiff", or aifc would write the AIFC
// form. The values for 8 bits are the upper bytes of those for 16. The sample bytes, big-endian as
// in the file, go to the output as hex digits for the test to compare with.
const char* kAifcWriter = R"PY(
import sys, aifc, struct
path, channels, width, rate, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
raw = bytearray()
for f in range(frames):
    for c in range(channels):
        v = (f * 7919 + c * 104729) % 65536 - 32768
        raw += struct.pack('>h', v) if width == 2 else struct.pack('b', v >> 8)
w = aifc.open(path, 'wb')
w.setnchannels(channels); w.setsampwidth(width); w.setframerate(rate)
w.writeframes(bytes(raw))
w.setmark(1, 3, b'one')
w.setmark(2, 9, b'second mark')
w.close()
# aifc puts "MARK" after the samples; move it between "COMM" and "SSND", and add an odd-sized
# "NAME" and an "ANNO" before "COMM", each with its pad byte.
data = open(path, 'rb').read()
mark_at = data.index(b'MARK')
mark = data[mark_at:]
data = data[:mark_at]
def chunk(tag, body):
    return tag + struct.pack('>I', len(body)) + body + (b'\0' if len(body) % 2 else b'')
ssnd_at = data.index(b'SSND')
comm_at = data.index(b'COMM')
body = data[12:comm_at] + chunk(b'NAME', b'odd') + chunk(b'ANNO', b'made by aifc') + data[comm_at:ssnd_at] + mark + data[ssnd_at:]
open(path, 'wb').write(b'FORM' + struct.pack('>I', len(body) + 4) + b'AIFF' + body)
sys.stdout.write(bytes(raw).hex())
)PY";

// Prints two lines: channels, bytes per sample, rate and frames, then the samples. Numbers() takes
// them as one list, so the samples start at index 4.
const char* kAifcReader = R"PY(
import sys, aifc, struct
r = aifc.open(sys.argv[1], 'rb')
n, w = r.getnframes(), r.getsampwidth()
raw = r.readframes(n)
vals = struct.unpack('>%dh' % (len(raw) // 2), raw) if w == 2 else struct.unpack('%db' % len(raw), raw)
print(r.getnchannels(), w, r.getframerate(), n)
print(' '.join(map(str, vals)))
)PY";

// Reads whole numbers separated by blanks or line breaks, and stops at the first text that is
// none.
std::vector<int> Numbers(const std::string& text)
{
    std::vector<int> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t used = 0;
        try {
            // stoi skips leading white space and counts it in used, so pos lands just behind the
            // number. After the last one only the line break is left, on which stoi throws and the
            // loop ends.
            out.push_back(std::stoi(text.substr(pos), &used));
        } catch (...) {
            break;
        }
        pos += used;
    }
    return out;
}

} // namespace

TEST(AiffPeers, FilesFromSoxLoadSampleForSample)
{
    VELAR_NEEDS_TOOL("sox");
    TempDir dir;
    struct Case {
        int channels, bits, rate;
    };
    // Both depths with one and two channels, each at another rate, so a fixed or mixed-up header
    // value shows.
    for (const Case c : {Case{1, 8, 8000}, Case{2, 8, 11025}, Case{1, 16, 22050}, Case{2, 16, 44100}}) {
        const std::string path = dir / "sox.aiff";
        // "1001s" means samples, not seconds. The odd count makes the mono 8-bit data 1001 bytes
        // long, which needs a pad byte. "-D" turns off dither, which would add noise of its own.
        const ToolResult r = RunCommand("sox -D -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) + " -n -b " + std::to_string(c.bits) +
                                        " -e signed-integer " + Quote(path) + " synth 1001s whitenoise");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        CWaveBuffer s;
        ASSERT_TRUE(CAiffFile().Read(path, s)) << s.GetError();
        EXPECT_EQ(s.GetChannels(), c.channels);
        EXPECT_EQ(s.GetBitsPerSample(), c.bits);
        EXPECT_EQ(s.GetRate(), c.rate);
        EXPECT_EQ(s.GetFrameCount(), 1001);
        // sox decodes its own file for the comparison, so the expected values do not pass through
        // our reader.
        EXPECT_EQ(SamplesOf(s), SoxSamples(path, c.bits)) << c.channels << " channels, " << c.bits << " bits";
        EXPECT_EQ(CAiffFile().GetFormatName(path), c.bits == 8 ? "PCM(Signed)" : "PCM(Signed/Motorola)");
    }
}

TEST(AiffPeers, AifcFileWithMarkNameAndAnnoChunksLoads)
{
    VELAR_NEEDS_TOOL("python3");
    TempDir dir;
    for (int width : {1, 2}) {
        const std::string path = dir / "py.aiff";
        const ToolResult r = RunPython(kAifcWriter, {path, "2", std::to_string(width), "32000", "301"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto bytes = ReadBytes(path);
        const std::string text(bytes.begin(), bytes.end());
        // Makes sure the script really moved the chunk. With MARK behind the samples the test
        // would pass without trying the harder order.
        ASSERT_LT(text.find("MARK"), text.find("SSND")) << "the chunk stands before the samples";
        MessageRecorder messages;
        CWaveBuffer s;
        ASSERT_TRUE(CAiffFile().Read(path, s)) << s.GetError();
        // The additional chunks are ordinary content and must not cause a warning.
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(s.GetChannels(), 2);
        EXPECT_EQ(s.GetRate(), 32000);
        EXPECT_EQ(s.GetFrameCount(), 301);
        ASSERT_EQ(s.Markers().Count(), 2) << "MARK is read into markers";
        EXPECT_EQ(s.Markers().Records()[0].position, 3u);
        EXPECT_EQ(s.Markers().Records()[0].text, "one");
        EXPECT_EQ(s.Markers().Records()[1].position, 9u);
        EXPECT_EQ(s.Markers().Records()[1].text, "second mark");
        std::vector<std::string> kept;
        for (const auto& c : s.Kept().Chunks()) kept.push_back(c.id + "=" + std::string(c.body.begin(), c.body.end()));
        // Chunks the reader does not interpret are kept in file order. "odd" comes without its pad
        // byte, and MARK is not among them, having become markers.
        EXPECT_EQ(kept, (std::vector<std::string>{"NAME=odd", "ANNO=made by aifc"}));
        EXPECT_EQ(SamplesOf(s), SignedValues([&] {
                      // The writer's raw bytes are big-endian; turn them into little-endian values.
                      auto raw = FromHex(r.output);
                      // Exchanges the two bytes of each sample. For 8 bits there is no order to
                      // change.
                      if (width == 2)
                          for (size_t i = 0; i + 1 < raw.size(); i += 2) std::swap(raw[i], raw[i + 1]);
                      return raw;
                  }(),
                                                width * 8));
    }
}

TEST(AiffPeers, FilesWeWriteAreReadBackBySoxAndPython)
{
    VELAR_NEEDS_TOOL("sox", "python3");
    TempDir dir;
    struct Case {
        int channels, bits, rate, frames;
    };
    // The odd frame count in mono 8-bit makes our writer add a pad byte, which both peers must
    // skip.
    for (const Case c : {Case{1, 8, 8000, 333}, Case{2, 8, 22050, 100}, Case{1, 16, 44100, 257}, Case{2, 16, 48000, 1000}}) {
        CWaveBuffer s;
        ASSERT_TRUE(s.Create(c.channels, c.bits, c.rate, c.frames));
        FillPattern(s, static_cast<unsigned>(c.frames));
        // Set here so that the check after writing can see the mark go. Unlike a converted copy,
        // this write saves the sound itself.
        s.SetModified(true);
        const std::string path = dir / "ours.aiff";
        ASSERT_TRUE(CAiffFile().Write(path, s));
        EXPECT_FALSE(s.IsModified());
        const std::vector<int> expected = SamplesOf(s);
        EXPECT_EQ(SoxSamples(path, c.bits), expected) << c.channels << "/" << c.bits;
        const ToolResult info = RunCommand("sox --i -r " + Quote(path));
        // The rate is asked for separately, as the sample comparison would not notice a wrong one.
        EXPECT_EQ(std::stoi(info.output), c.rate);
        const ToolResult r = RunPython(kAifcReader, {path});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto numbers = Numbers(r.output);
        // Guards the four header values and the range that starts behind them.
        ASSERT_GE(numbers.size(), 4u);
        EXPECT_EQ(numbers[0], c.channels);
        EXPECT_EQ(numbers[1], c.bits / 8);
        EXPECT_EQ(numbers[2], c.rate);
        EXPECT_EQ(numbers[3], c.frames);
        // Compares the length too, so a frame too many or too few is found.
        EXPECT_EQ(std::vector<int>(numbers.begin() + 4, numbers.end()), expected);
        CWaveBuffer back;
        ASSERT_TRUE(CAiffFile().Read(path, back));
        EXPECT_EQ(SamplesOf(back), expected);
    }
}

TEST(AiffFile, StereoSixteenBitAt44100KeepsEverythingAndItsRateBytes)
{
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 16, 44100, 1000));
    FillPattern(s, 7);
    ASSERT_TRUE(CAiffFile().Write(dir / "a.aiff", s));
    const auto bytes = ReadBytes(dir / "a.aiff");
    // 54 bytes stand before the samples: 12 for FORM and its type, 8 + 18 for COMM, and 8 + 8 for
    // SSND with its offset and block size. 1000 frames of 4 bytes follow.
    ASSERT_EQ(bytes.size(), 54u + 4000u);
    // The rate starts at 12 + 8 + 2 + 4 + 2 = 28. The exponent 0x400E less its bias 0x3FFF is 15,
    // and the mantissa begins with 0xAC44, which is 44100, so the number stands for 44100 exactly.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 28, bytes.begin() + 38),
              (std::vector<uint8_t>{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}));
    // The file size less the 8 bytes of the FORM header: 54 - 8 = 46, plus the samples.
    EXPECT_EQ(CSoundFile::ReadBE32(bytes.data() + 4), 46u + 4000u);
    CWaveBuffer back;
    ASSERT_TRUE(CAiffFile().Read(dir / "a.aiff", back));
    EXPECT_EQ(back.GetWaveFormat(), s.GetWaveFormat());
    EXPECT_EQ(back.GetFrameCount(), 1000);
    EXPECT_DOUBLE_EQ(back.GetDuration(), 1000.0 / 44100);
    // Equal memory means that the writer's and the reader's byte swaps undo each other.
    EXPECT_EQ(0, std::memcmp(back.GetData(), s.GetData(), 4000));
}

TEST(AiffFile, EightBitValuesKeepTheirSign)
{
    TempDir dir;
    AiffParts parts; // file bytes 0x00, 0x7F, 0x80, 0xFF: 0, 127, −128, −1
    WriteBytes(dir / "in.aiff", AiffBytes(parts));
    CWaveBuffer s;
    ASSERT_TRUE(CAiffFile().Read(dir / "in.aiff", s));
    EXPECT_EQ(SamplesOf(s), (std::vector<int>{0, 127, -128, -1}));
    // AIFF stores 8-bit samples signed, the buffer holds them with 128 added: 0 becomes 0x80 and
    // -128 becomes 0x00. GetSample still gives the signed value.
    EXPECT_EQ(std::vector<uint8_t>(s.GetData(), s.GetData() + 4), (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x7F}));
    ASSERT_TRUE(CAiffFile().Write(dir / "out.aiff", s));
    const auto out = ReadBytes(dir / "out.aiff");
    // Writing takes the 128 off again, so the file's original bytes return.
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 54, out.end()), parts.samples);
}

TEST(AiffFile, OddSampleDataIsPadded)
{
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 8, 8000, 3));
    ASSERT_TRUE(CAiffFile().Write(dir / "odd.aiff", s));
    const auto bytes = ReadBytes(dir / "odd.aiff");
    // Three sample bytes and one pad byte follow the 54 bytes of header.
    ASSERT_EQ(bytes.size(), 54u + 4u);
    // Unlike the chunk's own size, the FORM size includes the pad byte: 58 - 8 = 50.
    EXPECT_EQ(CSoundFile::ReadBE32(bytes.data() + 4), bytes.size() - 8);
    // The SSND size stands at 12 + 26 + 4 = 42. It counts the three samples and the 8 bytes of
    // offset and block size.
    EXPECT_EQ(CSoundFile::ReadBE32(bytes.data() + 42), 3u + 8u) << "the chunk size leaves the pad out";
    CWaveBuffer back;
    ASSERT_TRUE(CAiffFile().Read(dir / "odd.aiff", back));
    // The pad byte must not come back as a fourth frame.
    EXPECT_EQ(back.GetFrameCount(), 3);
}

TEST(AiffFile, ReadLeavesTheModifiedMarkAndShowsReadFile)
{
    TempDir dir;
    WriteBytes(dir / "in.aiff", AiffBytes(AiffParts{}));
    // Tried with both values, since one alone could not tell a mark left alone from one that is
    // set or cleared on every read.
    for (bool modified : {false, true}) {
        StatusProgressRecorder progress;
        CWaveBuffer s;
        s.SetModified(modified);
        ASSERT_TRUE(CAiffFile().Read(dir / "in.aiff", s));
        EXPECT_EQ(s.IsModified(), modified);
        EXPECT_EQ(progress.texts, std::vector<std::string>{"Read file"});
        EXPECT_EQ(progress.removed, 1);
        // ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(progress.positions.empty());
        EXPECT_EQ(progress.positions.back(), 100);
        EXPECT_EQ(s.GetPathName(), dir / "in.aiff");
        // The peaks are ready as soon as Read returns. The four samples include both ends of the
        // 8-bit range, so the first peak shows 127 and -128.
        EXPECT_EQ(s.Peaks().GetMax(0, 0), 127);
        EXPECT_EQ(s.Peaks().GetMin(0, 0), -128);
    }
}

TEST(AiffFile, MessagesOfTheReader)
{
    TempDir dir;
    // Applies one change to a fresh set of valid parts, so the cases cannot affect each other.
    auto with = [](auto change) {
        AiffParts p;
        change(p);
        return AiffBytes(p);
    };
    Bytes odd;
    // Three bytes, so ChunkBE has to add a pad byte. A reader that forgets it would look for the
    // next chunk one byte too early.
    odd.ChunkBE("NAME", Bytes().Raw(std::string("abc")));
    Bytes commAgain; // a later COMM overrides the first
    // Differs from the first COMM in the rate only. The table compares samples and cannot see
    // that, so the rate is checked after the loop.
    commAgain.ChunkBE("COMM", Comm(1, 4, 8, 11025));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Decides the expected result as well: with no samples Read must return false, otherwise
        // true, even if it gave a warning.
        std::vector<int> samples; // empty: refused
        std::vector<std::string> messages;
    };
    const std::vector<int> plain = {0, 127, -128, -1};
    // The bytes 1, 2, 0x80 as 24 bits lie halfway between 0x0102 and 0x0103 and round up. Read as
    // 12 bits in 2 bytes, the default samples give 0x007F and 0x80FF, that is 127 and -32513. They
    // fill two of the four announced frames, and the other two are silent. A rate of 0.25 is
    // reported as 0.
    const std::vector<Case> cases = {
        {"valid", with([](AiffParts&) {}), plain, {}},
        {"RIFF instead of FORM", RiffWave(Bytes()), {}, {"AIFF header does not begin with magic word FORM"}},
        {"another form type", with([](AiffParts& p) { p.formType = "8SVX"; }), {}, {"AIFF 'FORM' chunk does specify 'AIFF' as type"}},
        {"AIFC with a plain COMM", with([](AiffParts& p) { p.formType = "AIFC"; }), plain, {"AIFF COMM chunk has bad size"}},
        {"no SSND", Bytes().Tag("FORM").BE32(30).Tag("AIFF").ChunkBE("COMM", Comm(1, 4, 8, 8000)).data, {}, {"Missing SSND chunk in AIFF file"}},
        {"no COMM", with([](AiffParts& p) { p.withComm = false; }), {}, {"Missing COMM chunk in AIFF file"}},
        {"nonzero block size", with([](AiffParts& p) { p.blockSize = 4; }), plain, {"AIFF header specifies nonzero blocksize?"}},
        {"offset", with([](AiffParts& p) { p.offset = 3; }), plain, {}},
        {"odd chunk with pad", with([&](AiffParts& p) { p.before = odd; }), plain, {}},
        {"later COMM", with([&](AiffParts& p) { p.between = commAgain; }), plain, {}},
        // Wider samples round to 16 bits; 12 bits sit left-justified in 2 bytes.
        {"24-bit", with([](AiffParts& p) { p.bits = 24; p.frames = 1; p.samples = {1, 2, 0x80}; }), {0x0103}, {}},
        {"12-bit", with([](AiffParts& p) { p.bits = 12; }), {0x007F, -32513, 0, 0}, {}},
        {"3 channels: the first two", with([](AiffParts& p) { p.channels = 3; p.frames = 1; p.samples = {1, 2, 3}; }), {1, 2}, {}},
        {"33-bit", with([](AiffParts& p) { p.bits = 33; }), {}, {"unsupported AIFF sample size 33"}},
        {"0 channels", with([](AiffParts& p) { p.channels = 0; }), {}, {"unsupported AIFF channel count 0"}},
        {"rate 0", with([](AiffParts& p) { p.rate = 0.25; }), {}, {"unsupported AIFF sample rate 0"}},
        {"infinite rate", with([](AiffParts& p) { p.rate = std::numeric_limits<long double>::infinity(); }), {}, {"unsupported AIFF sample rate inf"}},
    };
    for (const Case& c : cases) {
        const std::string path = dir / "case.aiff";
        WriteBytes(path, c.bytes);
        MessageRecorder messages;
        CWaveBuffer s;
        EXPECT_EQ(CAiffFile().Read(path, s), !c.samples.empty()) << c.name;
        // Compares number, text and order, so an additional warning fails the case too.
        EXPECT_EQ(messages.messages, c.messages) << c.name;
        if (!c.samples.empty()) {
            EXPECT_EQ(SamplesOf(s), c.samples) << c.name;
        } else {
            // A refused file leaves the buffer empty, even where its header could be read.
            EXPECT_FALSE(s.HasData()) << c.name;
            // The buffer keeps the last message shown, so a caller can still ask for the reason.
            EXPECT_EQ(s.GetError(), c.messages.back()) << c.name;
        }
    }
    CWaveBuffer s;
    WriteBytes(dir / "later.aiff", with([&](AiffParts& p) { p.between = commAgain; }));
    ASSERT_TRUE(CAiffFile().Read(dir / "later.aiff", s));
    EXPECT_EQ(s.GetRate(), 11025);
}

TEST(AiffFile, BadCommSizeWarnsAndReadsOn)
{
    TempDir dir;
    // A COMM size of 20 with the usual 18 bytes: read as if it were 18.
    auto bytes = AiffBytes(AiffParts{});
    // Bytes 16 to 19 hold the COMM size, and this is the lowest one. A reader that believed the 20
    // would start two bytes inside the SSND header and miss the samples.
    bytes[19] = 20;
    WriteBytes(dir / "comm.aiff", bytes);
    MessageRecorder messages;
    CWaveBuffer s;
    EXPECT_TRUE(CAiffFile().Read(dir / "comm.aiff", s));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"AIFF COMM chunk has bad size"});
    // Stricter than reading: the file loads, but no format name is given for it.
    EXPECT_EQ(CAiffFile().GetFormatName(dir / "comm.aiff"), "");
}

TEST(AiffFile, MarkerIdsThatAreNotPositive16BitNumbersTakeFreeOnes)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> ids;
        // Such a chunk is put behind the samples, which are therefore complete before the reader
        // meets the damage.
        bool damagedLast; // a last record whose name runs past the chunk (the chunk after the samples)
        std::vector<uint32_t> read;
    };
    TempDir dir;
    // Numbers that are already valid stay, and the others get the lowest free one. With 0 and 1,
    // the 1 is taken, so the 0 becomes 2. 0xFFFF is -1 as a signed 16-bit number and becomes 1
    // beside the 2. 48888 lies above 32767 and so is negative too.
    for (const Case& c : {Case{"zero", {0, 1}, false, {2, 1}}, Case{"negative", {0xFFFF, 2}, false, {1, 2}},
                          Case{"before a damaged record", {48888}, true, {1}}}) {
        Bytes mark;
        // The damaged record is counted as well, so the reader is led to expect it.
        mark.BE16(static_cast<uint16_t>(c.ids.size() + (c.damagedLast ? 1 : 0)));
        // A record has a 2-byte id, a 4-byte position and a name with a length byte. The empty
        // name takes the length and one pad byte, which keeps the record even at 8 bytes.
        for (size_t i = 0; i < c.ids.size(); ++i) mark.BE16(c.ids[i]).BE32(static_cast<uint32_t>(i)).U8(0).U8(0);
        // Announces a name of 32 bytes but brings only two. The good record before it must still
        // be read.
        if (c.damagedLast) mark.BE16(3).BE32(0).U8(32).Raw(std::string("ab"));
        AiffParts parts;
        (c.damagedLast ? parts.after : parts.between).ChunkBE("MARK", mark);
        WriteBytes(dir / "m.aiff", AiffBytes(parts));
        CWaveBuffer s;
        ASSERT_TRUE(ReadSoundFile(dir / "m.aiff", s)) << c.what;
        std::vector<uint32_t> ids;
        for (const MarkerRecord& r : s.Markers().Records()) ids.push_back(r.number);
        EXPECT_EQ(ids, c.read) << c.what;
    }
}

TEST(AiffFile, FileEndingInsideTheSamplesLoadsWithSilenceAfterIt)
{
    TempDir dir;
    struct Case {
        int channels, bits;
    };
    for (const Case c : {Case{1, 8}, Case{2, 8}, Case{1, 16}, Case{2, 16}}) {
        CWaveBuffer s;
        ASSERT_TRUE(s.Create(c.channels, c.bits, 8000, 50));
        FillPattern(s, 3);
        ASSERT_TRUE(CAiffFile().Write(dir / "full.aiff", s));
        auto bytes = ReadBytes(dir / "full.aiff");
        // In stereo 16-bit this keeps 54 + 80 + 1 = 135 bytes. The header still announces 50
        // frames.
        const size_t keep = 54 + 20 * static_cast<size_t>(s.GetBlockAlign()) + 1; // 20 frames and a byte
        bytes.resize(keep);
        WriteBytes(dir / "cut.aiff", bytes);
        CWaveBuffer back;
        ASSERT_TRUE(CAiffFile().Read(dir / "cut.aiff", back)) << back.GetError();
        // The length comes from the header and not from the bytes that are there, so positions
        // later in the sound stay valid.
        ASSERT_EQ(back.GetFrameCount(), 50);
        for (int f = 0; f < 50; ++f)
            for (int ch = 0; ch < c.channels; ++ch) {
                // The one byte after frame 19 is a complete frame only in mono 8-bit. In the other
                // formats it is part of a frame, which is dropped and becomes silent.
                const bool present = f < 20 || (f == 20 && s.GetBlockAlign() == 1); // whole frames only
                EXPECT_EQ(back.GetSample(ch, f), present ? s.GetSample(ch, f) : 0) << c.bits << " bits, frame " << f << " channel " << ch;
            }
    }
}

TEST(AiffFile, FormatNamesWithoutMessages)
{
    TempDir dir;
    auto with = [](auto change) {
        AiffParts p;
        change(p);
        return AiffBytes(p);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string formatName;
    };
    // Only plain 8-bit and 16-bit AIFF files have a name. 24-bit and AIFC files get an empty one,
    // although the reader loads such files.
    const std::vector<Case> cases = {
        {"8-bit", with([](AiffParts&) {}), "PCM(Signed)"},
        {"16-bit", with([](AiffParts& p) { p.bits = 16; p.frames = 2; }), "PCM(Signed/Motorola)"},
        {"24-bit", with([](AiffParts& p) { p.bits = 24; }), ""},
        {"AIFC", with([](AiffParts& p) { p.formType = "AIFC"; }), ""},
        {"no SSND", Bytes().Tag("FORM").BE32(30).Tag("AIFF").ChunkBE("COMM", Comm(1, 4, 8, 8000)).data, ""},
        {"not FORM", {'R', 'I', 'F', 'F'}, ""},
        {"empty", {}, ""},
    };
    // One recorder covers the whole table and the missing file after it, because asking for a name
    // must stay silent whatever the file holds.
    MessageRecorder messages;
    for (const Case& c : cases) {
        WriteBytes(dir / "n.aiff", c.bytes);
        EXPECT_EQ(CAiffFile().GetFormatName(dir / "n.aiff"), c.formatName) << c.name;
    }
    EXPECT_EQ(CAiffFile().GetFormatName(dir / "missing.aiff"), "");
    EXPECT_TRUE(messages.messages.empty());
}

TEST(AiffFile, FailedSavesLeaveTheOldFile)
{
    TempDir dir;
    const std::string path = dir / "keep.aiff";
    WriteBytes(path, AiffBytes(AiffParts{}));
    const auto before = ReadBytes(path);

    CWaveBuffer wide;
    // The buffer can hold 24 bits, but the AIFF writer does not accept them, so the failure
    // happens in Write.
    ASSERT_TRUE(wide.Create(1, 24, 8000, 10));
    wide.SetModified(true);
    MessageRecorder messages;
    EXPECT_FALSE(CAiffFile().Write(path, wide));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"unsupported output style/size for AIFF header"});
    // The mark stays after a failed save, as the changes are still not stored.
    EXPECT_TRUE(wide.IsModified());
    // The refusal must not cost the user the older file under the same name.
    EXPECT_EQ(ReadBytes(path), before);

    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 8, 8000, 10));
    EXPECT_FALSE(CAiffFile().Write(dir / "no/such/folder/x.aiff", s));
    EXPECT_EQ(messages.messages.size(), 1u) << "a file that cannot be created fails without a message";
    EXPECT_FALSE(CAiffFile().Read(dir / "missing.aiff", s));
    // Still only the message of the refused 24-bit save: a file that cannot be opened for reading
    // fails silently too.
    EXPECT_EQ(messages.messages.size(), 1u);
}
