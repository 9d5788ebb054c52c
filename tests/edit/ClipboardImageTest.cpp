// The clipboard's RIFF WAVE image: what a copy puts there (read back by Python's wave
// module), what a read takes from images made by hand, by ffmpeg and by sox (converted as sox
// decodes them), and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "document/ClipWave.h"
#include "document/ClipboardImage.h"
#include "document/WaveClipboard.h"
#include "tests/edit/EditFixtures.h"
#include "tests/formats/PeerSupport.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

// The tests fill an in-process clipboard with WAVE images, either by copying a range of a sound or
// by offering raw bytes, and then check the bytes put there, the layout found in them or the store
// that a read fills. Expected values come from a second source: Python's wave module, sox's
// decoding of the same file, or sizes worked out by hand. A MemoryClipboard stands in for the
// system's only while it exists, so each test creates it before copying or reading. The helpers in
// between build chunks whose sizes and contents can be made to disagree.
int ClipPattern(int f, int c) { return (f * 1237 + c * 5003) % 60001 - 30000; }

// Python's wave module reads an image written to a file: channels, width, rate, frames, and
// the sample bytes as hex.
std::string PythonReads(const std::string& path)
{
    // The script prints one line with single spaces between the fields, which the callers compare
    // as a whole, final newline included. The path goes in as an argument, so it needs no quoting
    // inside the Python source.
    const ToolResult r = RunPython("import sys, wave\nw = wave.open(sys.argv[1])\n"
                                   "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), w.readframes(w.getnframes()).hex())",
                                   {path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// Two lower-case digits per byte, high half first, to match what Python's hex() prints: 0x1F
// becomes "1f".
std::string Hex(const uint8_t* p, size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) (s += digits[p[i] >> 4]) += digits[p[i] & 15];
    return s;
}

// Stereo 16-bit frames take 4 bytes, so frames 100 up to but not including 200 are the 400 bytes
// from byte 400 on. The header before them takes 44: 12 for RIFF and WAVE, 24 for the format
// chunk, 8 for the data chunk's own header.
TEST(ClipboardImage, ACopyOfFrames100To200IsAWaveOtherProgramsRead)
{
    VELAR_NEEDS_TOOL("python3");
    TempDir dir;
    MemoryClipboard clipboard;
    CWaveBuffer sound;
    MakeSound(sound, 2, 16, 1000, ClipPattern, 22050);
    ASSERT_TRUE(CopyRangeToClipboard(sound, 100, 200));
    const std::vector<uint8_t>& image = clipboard.image;
    ASSERT_EQ(image.size(), 44u + 400u);
    // The RIFF size leaves out its own id and size field: 444 - 8 = 436.
    EXPECT_EQ(ReadLE32(image.data() + 4), 436u);
    EXPECT_EQ(ReadLE32(image.data() + 16), 16u);
    EXPECT_EQ(ReadLE32(image.data() + 40), 400u);
    // The format record starts at byte 20, behind the 12-byte RIFF header and the chunk's 8-byte
    // id and size.
    EXPECT_EQ(DecodeWaveFormat(image.data() + 20), sound.GetWaveFormat());
    WriteBytes(dir / "copy.wav", image);
    EXPECT_EQ(PythonReads(dir / "copy.wav"), "2 2 22050 100 " + Hex(sound.GetData() + 400, 400) + "\n");

    // An odd count of bytes gets its pad byte, counted in the RIFF size as in a file.
    CWaveBuffer odd;
    // The values run from -50 to 49 and so fit 8-bit samples.
    MakeSound(odd, 1, 8, 10, [](int f, int) { return f * 11 - 50; });
    ASSERT_TRUE(CopyRangeToClipboard(odd, 2, 5));
    // Frames 2 to 4 make 3 bytes, and chunks are padded to an even length. The pad counts in the
    // RIFF size (48 - 8 = 40) but not in the data chunk's size, which stays 3; a reader would
    // otherwise take the pad for a fourth sample.
    ASSERT_EQ(clipboard.image.size(), 44u + 3u + 1u);
    EXPECT_EQ(ReadLE32(clipboard.image.data() + 4), 40u);
    EXPECT_EQ(ReadLE32(clipboard.image.data() + 40), 3u);
    WriteBytes(dir / "odd.wav", clipboard.image);
    EXPECT_EQ(PythonReads(dir / "odd.wav"), "1 1 8000 3 " + Hex(odd.GetData() + 2, 3) + "\n");
}

TEST(ClipboardImage, AnEmptyRangeCopiesNothingAndARefusedWriteFails)
{
    MemoryClipboard clipboard;
    CWaveBuffer sound;
    MakeSound(sound, 1, 16, 100, ClipPattern);
    // This runs while writes are still accepted, so an empty clipboard afterwards shows that no
    // write was tried, not that one was refused. An empty range counts as success.
    EXPECT_TRUE(CopyRangeToClipboard(sound, 40, 40));
    EXPECT_FALSE(clipboard.holds);
    clipboard.refuseWrites = true;
    EXPECT_FALSE(CopyRangeToClipboard(sound, 0, 50));
    EXPECT_FALSE(clipboard.holds);
}

// The size in the header is given apart from the bytes that follow, so a chunk can promise more
// than it holds, as Data(10, 4000) does. No pad byte is added to an odd count.
Bytes Data(size_t bytes, uint32_t claimed)
{
    Bytes d;
    d.Tag("data").LE32(claimed);
    // Byte i holds i * 7 modulo 256, so neighbouring bytes differ and a wrong start offset shows.
    for (size_t i = 0; i < bytes; ++i) d.U8(static_cast<uint8_t>(i * 7));
    return d;
}

Bytes Fmt(const Bytes& body)
{
    Bytes b;
    return b.ChunkLE("fmt ", body);
}

// One image and its expected fate. Accepted cases use dataSize and leave the reason empty; refused
// ones give the reason and a dataSize of 0.
struct ImageCase {
    const char* name;
    std::vector<uint8_t> image;
    bool accepted;
    uint32_t dataSize;   // accepted: bytes of whole frames
    const char* reason;  // refused: a part of the refusal
};

TEST(ClipboardImage, ImagesAreReadByTheirChunksAndRefusedWithAReason)
{
    const Bytes mono16 = PcmFormat(1, 16, 8000);
    // Two more bytes hold the count of extra format bytes, here zero, which makes the record 18
    // bytes long.
    Bytes fmt18 = mono16;
    fmt18.LE16(0);
    Bytes extraChunks = Fmt(mono16);
    // The length 2 is spelled out because a string made from the bare literal would end before its
    // zero byte.
    extraChunks.ChunkLE("LIST", Bytes().Tag("INFO").ChunkLE("ISFT", Bytes().Raw(std::string("x\0", 2))));
    extraChunks.ChunkLE("fact", Bytes().LE32(5));
    extraChunks.Raw(Data(10, 10).data);
    Bytes lower;
    // The size adds up WAVE (4), the format chunk (8 + 16) and the data chunk (8 + 10).
    lower.Raw(std::string("riff")).LE32(4 + 24 + 18).Raw(std::string("wave")).Raw(Fmt(mono16).data).Raw(Data(10, 10).data);
    Bytes bigRiff;
    // The block is only 54 bytes long, far less than the RIFF size claims, yet its chunks are
    // whole and it must be accepted.
    bigRiff.Tag("RIFF").LE32(1000000).Tag("WAVE").Raw(Fmt(mono16).data).Raw(Data(10, 10).data);
    // The format is taken by value, so each call alters one byte of a copy and leaves mono16 and
    // the others as they were. In the record the codec tag is at 0, the block align at 12 and the
    // bits per sample at 14, all low byte first.
    auto changed = [](Bytes format, size_t at, uint8_t value) {
        format.data[at] = value;
        return format;
    };
    const Bytes badAlign = changed(PcmFormat(2, 16, 8000), 12, 3);
    const Bytes wideContainers = changed(PcmFormat(2, 16, 8000), 12, 6); // 16 bits in 3-byte containers
    const Bytes floats = changed(PcmFormat(1, 32, 8000), 0, 3);
    const Bytes adpcm = changed(changed(changed(PcmFormat(1, 4, 8000), 0, 0x11), 12, 0), 13, 1); // 256-byte blocks
    // Extensible records: their size field, then valid bits, channel mask and sub-format.
    auto extensible = [&](int channels, int bits, uint32_t subFormat) {
        Bytes b = changed(changed(PcmFormat(channels, bits, 8000), 0, 0xFE), 1, 0xFF);
        // The count 22 covers valid bits (2), channel mask (4) and the 16-byte sub-format GUID.
        // The codec number fills the GUID's first 4 bytes and the fixed tail below the other 12,
        // so the GUID starts at byte 24 of the record. Setting byte 30 to 0x77 therefore changes
        // its third group from 0010 to 0077.
        b.LE16(22).LE16(static_cast<uint16_t>(bits)).LE32(0).LE32(subFormat);
        return b.Raw(std::vector<uint8_t>{0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    };
    // The tag promises an extensible record, but the body ends after 16 bytes, before any GUID.
    const Bytes noSubFormat = changed(changed(PcmFormat(1, 16, 8000), 0, 0xFE), 1, 0xFF);
    auto image = [&](const Bytes& format, size_t dataBytes) { return RiffWave(Bytes().Raw(Fmt(format).data).Raw(Data(dataBytes, dataBytes).data)); };

    // Sizes count whole frames only: 11 bytes of 16-bit mono give 5 frames or 10 bytes, 13 bytes
    // of 24-bit mono give 4 frames or 12 bytes, and a single byte gives no frame at all, which is
    // a refusal.
    const std::vector<ImageCase> cases = {
        {"plain", RiffWave(Bytes().Raw(Fmt(mono16).data).Raw(Data(10, 10).data)), true, 10, ""},
        {"18-byte format", RiffWave(Bytes().Raw(Fmt(fmt18).data).Raw(Data(10, 10).data)), true, 10, ""},
        {"chunks between format and data", RiffWave(extraChunks), true, 10, ""},
        {"lower-case ids", lower.data, true, 10, ""},
        {"RIFF size beyond the block", bigRiff.data, true, 10, ""},
        {"partial last frame", RiffWave(Bytes().Raw(Fmt(mono16).data).Raw(Data(11, 11).data)), true, 10, ""},
        {"not RIFF", Bytes().Tag("RIFX").LE32(100).Tag("WAVE").Zeros(40).data, false, 0, "not a RIFF WAVE"},
        {"shorter than its headers", Bytes().Tag("RIFF").LE32(36).Tag("WAVE").Tag("fmt ").LE32(16).Zeros(6).data, false, 0, "not a RIFF WAVE"},
        {"no data chunk", RiffWave(Fmt(mono16)), false, 0, "not a RIFF WAVE"},
        {"data past the end", RiffWave(Bytes().Raw(Fmt(mono16).data).Raw(Data(10, 4000).data)), false, 0, "past the end"},
        {"no frames", RiffWave(Bytes().Raw(Fmt(mono16).data).Raw(Data(1, 1).data)), false, 0, "no samples"},
        {"24 bits", image(PcmFormat(1, 24, 8000), 13), true, 12, ""},
        {"floats", image(floats, 12), true, 12, ""},
        {"three channels", image(PcmFormat(3, 16, 8000), 12), true, 12, ""},
        {"extensible 24 bits", image(extensible(2, 24, 1), 12), true, 12, ""},
        {"extensible floats", image(extensible(1, 32, 3), 12), true, 12, ""},
        {"block align", image(badAlign, 12), false, 0, "3-byte frames"},
        {"samples in wider containers", image(wideContainers, 12), false, 0, "6 bytes per frame do not hold 2 channels of 16 bits"},
        {"no channels", image(PcmFormat(0, 16, 8000), 12), false, 0, "0 channels"},
        {"a compressed codec", image(adpcm, 512), false, 0, "Unsupported WAV format: IMA ADPCM."},
        {"extensible without its sub-format", image(noSubFormat, 12), false, 0, "without its sub-format"},
        {"extensible of another codec", image(extensible(1, 16, 0x55), 12), false, 0, "Unsupported WAV format: MPEG Layer 3."},
        {"extensible of no standard GUID", image(changed(extensible(1, 16, 1), 30, 0x77), 12), false, 0, "sub-format {00000001-0000-0077-"},
        {"rate 0", RiffWave(Bytes().Raw(Fmt(PcmFormat(1, 16, 0)).data).Raw(Data(12, 12).data)), false, 0, "not a RIFF WAVE"},
        {"a few bytes", {'R', 'I', 'F', 'F'}, false, 0, "not a RIFF WAVE"},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layout and refusal for each case keep one image's results from passing for the
        // next one's.
        ClipboardImageLayout layout;
        std::string refusal;
        const bool ok = ReadClipboardImageLayout(c.image.data(), c.image.size(), layout, refusal);
        ASSERT_EQ(ok, c.accepted) << refusal;
        if (ok) {
            EXPECT_EQ(layout.dataSize, c.dataSize);
            // The second byte of Data is 1 * 7; an offset one too low or too high would read 0 or
            // 14 here.
            EXPECT_EQ(c.image[layout.dataOffset + 1], 7) << "the samples start after the data header";
            EXPECT_TRUE(refusal.empty());
        } else {
            EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
        }
    }
}

TEST(ClipboardImage, AWaveFfmpegWroteWithItsInfoChunkIsReadSampleForSample)
{
    VELAR_NEEDS_TOOL("ffmpeg", "python3");
    TempDir dir;
    const std::string path = dir / "ffmpeg.wav";
    const ToolResult made = RunCommand("ffmpeg -v error -f lavfi -i 'sine=frequency=440:sample_rate=11025:duration=0.2' -ac 2 -c:a pcm_s16le " +
                                Quote(path));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::vector<uint8_t> image = ReadBytes(path);
    // Byte 36 is where a plain 44-byte header has its data chunk. Finding LIST there makes sure
    // the read has to step over a chunk.
    ASSERT_EQ(std::string(image.begin() + 36, image.begin() + 40), "LIST") << "ffmpeg puts its chunk before the data";

    MemoryClipboard clipboard;
    clipboard.Offer(image);
    ClipWave store;
    ASSERT_TRUE(ReadClipboard(store, true));
    EXPECT_EQ(store.GetChannels(), 2);
    EXPECT_EQ(store.GetSamplesPerSec(), 11025u);
    EXPECT_EQ(PythonReads(path), "2 2 11025 " + std::to_string(store.GetFrameCount()) + " " + Hex(store.GetData(), store.GetDataSize()) + "\n");
}

struct ForeignImage {
    const char* name;
    const char* make;     // shell command: {src2} or {src3} is the source, {out} the image's file
    int bits;             // of the store
    const char* encoding; // what the store's origin names
    int channels;         // the image's own
};

// The first two channels of interleaved samples.
std::vector<int> FirstTwo(const std::vector<int>& all, int channels)
{
    // Frames of 3 channels {1, 2, 3, 4, 5, 6} become {1, 2, 4, 5}; mono passes unchanged, and an
    // incomplete last frame is dropped. The channel count is also the loop's step, so it must be
    // at least 1.
    std::vector<int> out;
    for (size_t i = 0; i + static_cast<size_t>(channels) <= all.size(); i += static_cast<size_t>(channels))
        out.insert(out.end(), all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(i) + std::min(channels, 2));
    return out;
}

TEST(ClipboardImage, ImagesOtherProgramsWriteAreReadAsSoxDecodesThem)
{
    VELAR_NEEDS_TOOL("sox", "ffmpeg");
    TempDir dir;
    const std::string src2 = dir / "src2.wav", src3 = dir / "src3.wav";
    // Float sources at full scale; the float images are made louder still, so that their
    // conversion must clip as well as round.
    ASSERT_EQ(RunCommand("sox -D -n -r 44100 -c 2 -b 32 -e floating-point " + Quote(src2) + " synth 0.05 sine 440 sine 661").exitCode, 0);
    // -D switches off sox's dither, whose noise would spoil a comparison sample for sample.
    ASSERT_EQ(RunCommand("sox -D -n -r 22050 -c 3 -b 32 -e floating-point " + Quote(src3) + " synth 0.05 sine 300 sine 500 square 700 gain -3").exitCode,
              0);
    const std::vector<ForeignImage> images = {
        {"ffmpeg 24-bit, extensible", "ffmpeg -v error -i {src2} -c:a pcm_s24le {out}", 16, "24-bit PCM", 2},
        {"sox 24-bit, plain", "sox -D {src2} -b 24 -t wavpcm {out}", 16, "24-bit PCM", 2},
        {"ffmpeg 32-bit", "ffmpeg -v error -i {src2} -c:a pcm_s32le {out}", 16, "32-bit PCM", 2},
        {"ffmpeg float, extensible", "ffmpeg -v error -i {src2} -af volume=2 -c:a pcm_f32le {out}", 16, "32-bit float", 2},
        {"sox float with a fact chunk", "sox -D {src2} -e floating-point -b 32 -t wavpcm {out}", 16, "32-bit float", 2},
        {"ffmpeg 64-bit float", "ffmpeg -v error -i {src2} -af volume=2 -c:a pcm_f64le {out}", 16, "64-bit float", 2},
        {"ffmpeg μ-law", "ffmpeg -v error -i {src2} -c:a pcm_mulaw {out}", 16, "μ-law", 2},
        {"ffmpeg A-law", "ffmpeg -v error -i {src2} -c:a pcm_alaw {out}", 16, "A-law", 2},
        {"ffmpeg 3 channels", "ffmpeg -v error -i {src3} -c:a pcm_s16le {out}", 16, "16-bit PCM", 3},
        {"sox 3 channels of 24 bits", "sox -D {src3} -b 24 {out}", 16, "24-bit PCM", 3},
        {"ffmpeg 3 channels of 8 bits", "ffmpeg -v error -i {src3} -c:a pcm_u8 {out}", 8, "8-bit PCM", 3},
        {"ffmpeg 16-bit", "ffmpeg -v error -i {src2} -c:a pcm_s16le {out}", 16, "16-bit PCM", 2},
    };
    MemoryClipboard clipboard;
    for (const ForeignImage& f : images) {
        SCOPED_TRACE(f.name);
        const std::string out = dir / "image.wav";
        std::string make = f.make;
        // Each placeholder is replaced until none is left, which ends because the quoted paths do
        // not contain the placeholders themselves.
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{src2}", src2}, {"{src3}", src3}, {"{out}", out}})
            for (size_t at; (at = make.find(key)) != std::string::npos;) make.replace(at, key.size(), Quote(value));
        // Without -y ffmpeg does not overwrite a file unasked, and an image left from the round
        // before must not pass for this one's.
        std::remove(out.c_str());
        const ToolResult made = RunCommand(make);
        ASSERT_EQ(made.exitCode, 0) << made.output;
        // sox decodes the very file that goes on the clipboard, at the store's sample width, so
        // both sides start from the same bytes.
        const std::vector<int> reference = SoxSamples(out, f.bits);
        ASSERT_FALSE(reference.empty());

        clipboard.Offer(ReadBytes(out));
        ClipWave store;
        std::string refusal;
        ASSERT_TRUE(ReadClipboard(store, true, &refusal)) << refusal;
        EXPECT_EQ(store.GetChannels(), std::min(f.channels, 2));
        EXPECT_EQ(store.GetBitsPerSample(), f.bits);
        // The origin keeps the image's own encoding and channel count, while the store itself has
        // at most two channels of 8 or 16 bits.
        EXPECT_EQ(store.GetOrigin().encoding.Name(), f.encoding);
        EXPECT_EQ(store.GetOrigin().channels, f.channels);
        EXPECT_EQ(Samples(store.GetWave()), FirstTwo(reference, f.channels));
        // A notice is due when the encoding changed or channels were dropped. The 16-bit image of
        // 3 channels is not converted by this test, yet its third channel is lost, so it needs one
        // too.
        const bool converted = std::string(f.encoding) != "16-bit PCM" && std::string(f.encoding) != "8-bit PCM";
        EXPECT_EQ(store.ConversionNotice().empty(), !converted && f.channels <= 2) << store.ConversionNotice();
    }
}

TEST(ClipboardImage, AReadTakesTheFormatAloneOrWithTheSamplesAndARefusalKeepsTheStore)
{
    MemoryClipboard clipboard;
    ClipWave store;
    // The old text shows that a read clears the refusal even when the clipboard holds nothing and
    // there is no reason to give.
    std::string refusal = "stale";
    EXPECT_FALSE(ReadClipboard(store, true, &refusal)) << "an empty clipboard";
    EXPECT_TRUE(refusal.empty());

    CWaveBuffer sound;
    MakeSound(sound, 2, 8, 300, [](int f, int c) { return f % 100 - c * 50; });
    ASSERT_TRUE(CopyRangeToClipboard(sound, 0, 300));
    ASSERT_TRUE(ReadClipboard(store, true));
    ASSERT_TRUE(store.IsValid());
    EXPECT_EQ(Samples(store.GetWave()), Samples(sound));

    // The header is sound, but no chunk follows it. The store still holds the 300 frames read
    // above, and the checks below rely on that.
    clipboard.Offer(Bytes().Tag("RIFF").LE32(4).Tag("WAVE").data);
    EXPECT_FALSE(ReadClipboard(store, true, &refusal));
    EXPECT_NE(refusal.find("cannot be pasted"), std::string::npos);
    EXPECT_TRUE(store.IsValid()) << "a refused image loses nothing";
    EXPECT_EQ(store.GetFrameCount(), 300);

    ASSERT_TRUE(CopyRangeToClipboard(sound, 0, 120));
    // Without samples the store takes over the new frame count and format but stops being valid,
    // so the 300 frames of before are no longer there to paste.
    ASSERT_TRUE(ReadClipboard(store, false));
    EXPECT_FALSE(store.IsValid()) << "the format alone is nothing to paste";
    EXPECT_EQ(store.GetFrameCount(), 120);
    EXPECT_EQ(store.GetChannels(), 2);
    EXPECT_EQ(store.GetBitsPerSample(), 8);
    // 8000 frames a second of 2 channels at 1 byte each.
    EXPECT_EQ(store.GetAvgBytesPerSec(), 16000u);
}

} // namespace
} // namespace velar::test
