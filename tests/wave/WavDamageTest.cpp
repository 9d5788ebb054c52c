// Damaged and hostile WAV files: each fails cleanly (or loads what it truly holds), never crashes
// and never allocates what a size field merely claims. Run under ASan/UBSan in `make test`.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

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

TEST(WavDamage, EveryTruncationFailsOrLoadsWhatIsThere)
{
    TempDir dir;
    const auto valid = ValidFileWithMarkers(dir);
    const size_t dataEnd = 44 + 36;
    MessageRecorder messages;
    for (size_t cut = 0; cut < valid.size(); ++cut) {
        WriteBytes(dir / "cut.wav", std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(cut)));
        CWaveBuffer s;
        const bool ok = s.Load(dir / "cut.wav");
        if (cut < dataEnd) {
            EXPECT_FALSE(ok) << "cut at " << cut;
            EXPECT_FALSE(s.HasData()) << "cut at " << cut;
        } else {
            ASSERT_TRUE(ok) << "cut at " << cut << ": the samples are all there";
            EXPECT_EQ(s.GetFrameCount(), 9);
            EXPECT_LE(s.Markers().Count(), 2);
        }
        if (cut >= 44 && cut < dataEnd) {
            EXPECT_EQ(s.GetError(), "Read Data Failure.") << "cut at " << cut;
        }
    }
}

TEST(WavDamage, SizeFieldsAreCheckedAgainstTheFile)
{
    TempDir dir;
    struct Case {
        const char* name;
        uint32_t dataSize;
        const char* error;
    };
    for (const Case c : {Case{"beyond the file", 1000000, "Read Data Failure."}, Case{"just beyond", 9, "Read Data Failure."},
                         Case{"beyond 32 bits signed", 0x80000000u, "Memory Allocation Failure."},
                         Case{"all ones", 0xFFFFFFFFu, "Memory Allocation Failure."}}) {
        Bytes chunks;
        chunks.ChunkLE("fmt ", PcmFormat(1, 8, 8000)).Tag("data").LE32(c.dataSize).Zeros(8);
        WriteBytes(dir / "big.wav", RiffWave(chunks));
        CWaveBuffer s;
        EXPECT_FALSE(s.Load(dir / "big.wav")) << c.name;
        EXPECT_EQ(s.GetError(), c.error) << c.name;
        EXPECT_FALSE(s.HasData());
    }
}

TEST(WavDamage, ImpossibleFormatsAreRefused)
{
    TempDir dir;
    struct Case {
        const char* name;
        uint16_t channels, blockAlign, bits;
        bool headerOnlyLoads;
    };
    for (const Case c : {Case{"zero channels", 0, 2, 16, false}, Case{"zero block align", 1, 0, 16, false},
                         Case{"six channels", 6, 12, 16, true}, Case{"24 bits", 2, 6, 24, true}, Case{"align lies", 2, 2, 16, true}}) {
        Bytes fmt;
        fmt.LE16(1).LE16(c.channels).LE32(8000).LE32(8000u * c.blockAlign).LE16(c.blockAlign).LE16(c.bits);
        Bytes chunks;
        chunks.ChunkLE("fmt ", fmt).ChunkLE("data", Bytes().Zeros(24));
        WriteBytes(dir / "fmt.wav", RiffWave(chunks));
        CWaveBuffer s;
        EXPECT_FALSE(s.Load(dir / "fmt.wav")) << c.name;
        EXPECT_FALSE(s.GetError().empty()) << c.name;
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
    cue.LE32(0x40000000u).LE32(1).LE32(3).Tag("data").LE32(0).LE32(0).LE32(3);
    Bytes adtl;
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
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 400; ++round) {
        auto damaged = valid;
        const int flips = 1 + static_cast<int>(next() % 6);
        for (int i = 0; i < flips; ++i) damaged[next() % damaged.size()] = static_cast<uint8_t>(next() >> 24);
        WriteBytes(dir / "fuzz.wav", damaged);
        MessageRecorder quiet;
        CWaveBuffer s;
        if (s.Load(dir / "fuzz.wav")) {
            EXPECT_EQ(s.GetDataSize(), s.GetFrameCount() * s.GetBlockAlign());
            EXPECT_LE(s.GetDataSize(), static_cast<int>(damaged.size()));
        }
    }
}
