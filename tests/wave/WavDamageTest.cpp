// Damaged and hostile WAV files: each fails cleanly (or loads what it truly holds), never crashes
// and never allocates what a size field merely claims. Run under ASan/UBSan in `make test`.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "wave/SoundFile.h"
#include "wave/SoundFileInfo.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// Nine stereo 16-bit frames make 36 bytes of samples. Channel 0 holds 100 times the frame number,
// so a test of a cut file can tell which frame it got.
std::vector<uint8_t> ValidFileWithMarkers(const TempDir& dir)
{
    CWaveBuffer s;
    EXPECT_TRUE(s.Create(2, 16, 8000, 9));
    for (int f = 0; f < 9; ++f) s.SetSample(0, f, f * 100);
    s.AddMarker(2, "two", 0);
    s.AddMarker(5, "five!", 3);
    EXPECT_TRUE(s.Save(dir / "valid.wav"));
    return ReadBytes(dir / "valid.wav");
}

} // namespace

TEST(WavDamage, EveryTruncationFailsOrLoadsTheFramesBeforeTheCut)
{
    TempDir dir;
    const auto valid = ValidFileWithMarkers(dir);
    MessageRecorder messages;
    for (size_t cut = 0; cut < valid.size(); ++cut) {
        WriteBytes(dir / "cut.wav", std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(cut)));
        CWaveBuffer s;
        const bool ok = s.Load(dir / "cut.wav");
        // 44 bytes are the RIFF header (12), the format chunk (8 + 16) and the data chunk's header
        // (8). A cut at exactly 44 still has to load, with 0 frames.
        if (cut < 44) {
            EXPECT_FALSE(ok) << "cut at " << cut << ": the header is not all there";
            EXPECT_FALSE(s.HasData()) << "cut at " << cut;
            // Leaves before the subtraction below: cut − 44 is unsigned and would wrap to a huge
            // value for a smaller cut.
            continue;
        }
        ASSERT_TRUE(ok) << "cut at " << cut;
        // A frame takes 4 bytes, so a cut at 51 leaves 7 bytes and 1 whole frame. From 80 on the
        // cut falls behind the samples, in the marker data, and the count stays at 9.
        const int whole = static_cast<int>(std::min<size_t>((cut - 44) / 4, 9));
        ASSERT_EQ(s.GetFrameCount(), whole) << "cut at " << cut;
        EXPECT_EQ(s.GetOrigin().missingFrames, 9 - whole) << "cut at " << cut;
        for (int f = 0; f < whole; ++f) EXPECT_EQ(s.GetSample(0, f), f * 100) << "cut at " << cut << ", frame " << f;
        EXPECT_LE(s.Markers().Count(), 2);
    }
}

TEST(WavDamage, SizeFieldsAreCheckedAgainstTheFile)
{
    TempDir dir;
    struct Case {
        const char* name;
        uint32_t dataSize;
        int frames;        // −1: refused
        const char* error; // when refused
    };
    // A claim the file cannot back opens with the frames it holds, as far as it is taken for a
    // file cut short.
    for (const Case c : {Case{"just beyond", 9, 8, ""}, Case{"within the allowance", 1000000, 8, ""},
                         Case{"beyond the allowance", 0x200000, -1, "Read Data Failure."},
                         Case{"beyond 32 bits signed", 0x80000000u, -1, "Memory Allocation Failure."},
                         Case{"streamed: to the end of the file", 0xFFFFFFFFu, 8, ""}}) {
        Bytes chunks;
        // The data chunk is put together from its tag, the claimed size and 8 real bytes, so claim
        // and content can differ. At one channel of 8 bits a byte is a frame, hence 8 frames where
        // the load succeeds.
        chunks.ChunkLE("fmt ", PcmFormat(1, 8, 8000)).Tag("data").LE32(c.dataSize).Zeros(8);
        WriteBytes(dir / "big.wav", RiffWave(chunks));
        CWaveBuffer s;
        EXPECT_EQ(s.Load(dir / "big.wav"), c.frames >= 0) << c.name;
        if (c.frames >= 0) {
            EXPECT_EQ(s.GetFrameCount(), c.frames) << c.name;
        } else {
            EXPECT_EQ(s.GetError(), c.error) << c.name;
            EXPECT_FALSE(s.HasData());
        }
    }
}

TEST(WavDamage, ImpossibleFormatsAreRefused)
{
    TempDir dir;
    struct Case {
        const char* name;
        uint16_t channels, blockAlign, bits;
        bool loads, headerOnlyLoads;
    };
    for (const Case c : {Case{"zero channels", 0, 2, 16, false, false}, Case{"zero block align", 1, 0, 16, false, false},
                         Case{"bits beyond the container", 2, 2, 16, false, true}, Case{"align not whole samples", 2, 5, 16, false, true},
                         Case{"40 bits", 1, 5, 40, false, true}, Case{"six channels", 6, 12, 16, true, true},
                         Case{"24 bits", 2, 6, 24, true, true}}) {
        Bytes fmt;
        fmt.LE16(1).LE16(c.channels).LE32(8000).LE32(8000u * c.blockAlign).LE16(c.blockAlign).LE16(c.bits);
        Bytes chunks;
        // 60 bytes are whole frames for each nonzero block align above (2, 5, 6 and 12), so a
        // leftover part of a frame plays no role in the outcome.
        chunks.ChunkLE("fmt ", fmt).ChunkLE("data", Bytes().Zeros(60));
        WriteBytes(dir / "fmt.wav", RiffWave(chunks));
        MessageRecorder messages;
        CWaveBuffer s;
        EXPECT_EQ(s.Load(dir / "fmt.wav"), c.loads) << c.name;
        if (!c.loads) {
            EXPECT_FALSE(s.GetError().empty()) << c.name;
        }
        // The header-only load, asked for by the second argument, is expected to accept formats
        // whose samples the full load refuses; among these cases only zero channels and a zero
        // block align fail it too.
        CWaveBuffer h;
        EXPECT_EQ(h.Load(dir / "fmt.wav", true), c.headerOnlyLoads) << c.name;
    }
}

TEST(WavDamage, ShortFormatChunks)
{
    TempDir dir;
    struct Case {
        size_t bytes;
        const char* error;
    };
    for (const Case c : {Case{10, ""}, Case{14, "Data Read Failure."}}) {
        const auto full = PcmFormat(1, 8, 8000).data;
        Bytes fmt;
        // 10 bytes end in the middle of the byte rate, 14 just before the bits per sample. The
        // first is expected to be refused without any error text, the second with one.
        fmt.Raw(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(c.bytes)));
        Bytes chunks;
        chunks.ChunkLE("fmt ", fmt).ChunkLE("data", Bytes().Zeros(4));
        WriteBytes(dir / "short.wav", RiffWave(chunks));
        CWaveBuffer s;
        EXPECT_FALSE(s.Load(dir / "short.wav")) << c.bytes;
        EXPECT_EQ(s.GetError(), c.error) << c.bytes;
    }
}

TEST(WavDamage, CueCountIsCutToWhatItsChunkHolds)
{
    TempDir dir;
    Bytes cue;
    // The count claims 0x40000000 records of 24 bytes while one follows. Their product is 6 ·
    // 2^32, which is 0 in 32-bit arithmetic, so a size check done in 32 bits would let the count
    // through.
    cue.LE32(0x40000000u).LE32(1).LE32(3).Tag("data").LE32(0).LE32(0).LE32(3);
    Bytes adtl;
    // The explicit length 4 keeps both zero bytes, which a string built from the bare literal
    // would lose. The leading 1 ties the label to the cue point with that number.
    adtl.Tag("adtl").ChunkLE("labl", Bytes().LE32(1).Raw(std::string("ok\0\0", 4)));
    Bytes chunks;
    chunks.ChunkLE("fmt ", PcmFormat(1, 8, 8000)).ChunkLE("data", Bytes().Zeros(10)).ChunkLE("cue ", cue).ChunkLE("LIST", adtl);
    WriteBytes(dir / "cue.wav", RiffWave(chunks));
    MessageRecorder messages;
    CWaveBuffer s;
    ASSERT_TRUE(s.Load(dir / "cue.wav"));
    ASSERT_EQ(s.Markers().Count(), 1);
    EXPECT_EQ(s.Markers().Records()[0].text, "ok");
    EXPECT_TRUE(messages.messages.empty());
}

TEST(WavDamage, ChunkSizesThatOverrunTheirParent)
{
    TempDir dir;
    // A label whose size runs past the list, and a junk chunk that claims the whole world
    // after the samples: the load keeps what can be read.
    Bytes cue;
    cue.LE32(1).LE32(1).LE32(3).Tag("data").LE32(0).LE32(0).LE32(3);
    Bytes adtl;
    adtl.Tag("adtl").Tag("labl").LE32(0x7FFFFFF0u).LE32(1).Raw(std::string("abc"));
    Bytes chunks;
    chunks.ChunkLE("fmt ", PcmFormat(1, 8, 8000)).ChunkLE("data", Bytes().Zeros(10)).ChunkLE("cue ", cue).ChunkLE("LIST", adtl);
    chunks.Tag("JUNK").LE32(0xFFFFFFF0u);
    WriteBytes(dir / "overrun.wav", RiffWave(chunks));
    MessageRecorder messages;
    CWaveBuffer s;
    ASSERT_TRUE(s.Load(dir / "overrun.wav"));
    EXPECT_EQ(s.GetFrameCount(), 10);
    ASSERT_EQ(s.Markers().Count(), 1);
    EXPECT_EQ(s.Markers().Records()[0].text.substr(0, 3), "abc");
}

TEST(WavDamage, RandomBytesNeverCrash)
{
    TempDir dir;
    const auto valid = ValidFileWithMarkers(dir);
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed: the unsigned arithmetic wraps by
    // definition, so each run draws the same sequence and a failing round can be repeated.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 400; ++round) {
        auto damaged = valid;
        const int flips = 1 + static_cast<int>(next() % 6);
        // The new value is the top byte, as the low bits of such a generator repeat after short
        // periods. A place may be hit twice or get its old value back, so fewer bytes than flips
        // may change.
        for (int i = 0; i < flips; ++i) damaged[next() % damaged.size()] = static_cast<uint8_t>(next() >> 24);
        WriteBytes(dir / "fuzz.wav", damaged);
        MessageRecorder quiet;
        CWaveBuffer s;
        if (s.Load(dir / "fuzz.wav")) {
            EXPECT_EQ(s.GetDataSize(), s.GetFrameCount() * s.GetBlockAlign());
            // A claim beyond the file is held to the allowance of a file cut short, and
            // conversion at most doubles it.
            EXPECT_LE(s.GetDataSize(), 2 * (5 * static_cast<int>(damaged.size()) + static_cast<int>(kMissingFloor)));
        }
    }
}

TEST(WavDamage, RatesAndChannelCountsNoSoundCanHaveAreRefusedWithTheirReason)
{
    TempDir dir;
    struct Case {
        const char* name;
        uint16_t channels;
        uint32_t rate;
        uint32_t dataSize;
        std::string error; // empty: opens
    };
    const std::string tooMany = "implausibly large number of channels (at most 64)";
    // With 16 bits, 65 channels make frames of 130 bytes and 1300 bytes are 10 of them, so the
    // count alone is at fault; 40 channels are within the limit, but one frame needs 80 bytes and
    // there are 60.
    for (const Case& c : {Case{"rate 0", 1, 0, 60, "Unsupported WAV sample rate 0."},
                          Case{"rate beyond a 32-bit byte rate", 1, 0x20000000u, 60, "Unsupported WAV sample rate 536870912."},
                          Case{"65 channels", 65, 8000, 1300, "Unsupported WAV channel count 65: " + tooMany + "."},
                          Case{"a frame larger than the data", 40, 8000, 60,
                               "Unsupported WAV channel count 40: implausibly large number of channels: one frame takes 80 bytes, the samples "
                               "only 60."},
                          Case{"64 channels", 64, 8000, 1280, ""}}) {
        Bytes chunks;
        chunks.ChunkLE("fmt ", PcmFormat(c.channels, 16, static_cast<int>(c.rate))).ChunkLE("data", Bytes().Zeros(c.dataSize));
        WriteBytes(dir / "odd.wav", RiffWave(chunks));
        MessageRecorder messages;
        CWaveBuffer s;
        EXPECT_EQ(s.Load(dir / "odd.wav"), c.error.empty()) << c.name;
        EXPECT_EQ(s.GetError(), c.error) << c.name;
        if (c.error.empty()) {
            // The 64 channels come out as 2, while the 1280 / 128 = 10 frames stay.
            EXPECT_EQ(s.GetChannels(), 2) << c.name;
            EXPECT_EQ(s.GetFrameCount(), 10) << c.name;
        } else {
            EXPECT_EQ(messages.messages, std::vector<std::string>{c.error}) << c.name << ": the editor shows why";
        }
        SoundFileInfo info;
        std::string error, reason;
        // Reading just the file's information has to reach the same verdict, with the same error
        // text, as the full load; the reason string is passed in but not compared.
        EXPECT_EQ(ReadSoundFileInfo(dir / "odd.wav", info, error, reason), c.error.empty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}
