// Damaged and hostile AIFF and AU files: each fails with a message and no samples, or loads
// the frames it holds of what its header describes; nothing crashes and no block is allocated
// for sizes the file cannot back. Run under ASan/UBSan in `make test`.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/formats/PeerSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/AiffFile.h"
#include "wave/AuFile.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// Messages matched in full; those with a varying end are matched by prefix in IsKnownMessage. A
// recorded message that fits neither fails the test that checks it.
const std::set<std::string> kFailureTexts = {
    "AIFF header does not begin with magic word FORM", "AIFF 'FORM' chunk does specify 'AIFF' as type",
    "Missing SSND chunk in AIFF file", "Missing COMM chunk in AIFF file", "unexpected EOF in AIFF chunk",
    "unexpected EOF while skipping AIFF offset", "unexpected EOF in AU header", "unexpected EOF in AU data",
    "Memory Allocation Failure.", "Not an AU file: it does not begin with \".snd\".",
};

bool IsKnownMessage(const std::string& text)
{
    return kFailureTexts.count(text) || text.rfind("unsupported AIFF ", 0) == 0 || text.rfind("unsupported AU ", 0) == 0 ||
           text == "AIFF COMM chunk has bad size" || text == "AIFF header specifies nonzero blocksize?" ||
           text == "EOF while reading IEEE extended number";
}

std::vector<uint8_t> Written(const TempDir& dir, const std::string& name, CWaveBuffer& s)
{
    EXPECT_TRUE(WriteSoundFile(dir / name, s, false));
    return ReadBytes(dir / name);
}

// Loads through the table and checks the outcome is one of the two allowed ones.
void ExpectCleanOutcome(const std::string& path, const std::string& what, int expectedFrames = -1)
{
    MessageRecorder messages;
    CWaveBuffer s;
    const bool ok = ReadSoundFile(path, s);
    for (const auto& m : messages.messages) EXPECT_TRUE(IsKnownMessage(m)) << what << ": " << m;
    const int64_t fileSize = static_cast<int64_t>(ReadBytes(path).size());
    if (ok) {
        if (expectedFrames >= 0) {
            EXPECT_EQ(s.GetFrameCount(), expectedFrames) << what;
        }
        // Allows ten bytes of samples per byte of file plus twice the floor: a 100-byte file may
        // take 1,000 bytes and the floor's share. A block sized from a wildly false header count
        // would go past this.
        EXPECT_LE(s.GetDataSize(), 2 * (5 * fileSize + static_cast<int64_t>(CSoundFile::kMissingFloor))) << what << ": a block the file cannot back";
    } else {
        EXPECT_FALSE(s.HasData()) << what;
    }
}

} // namespace

// Cuts files of 9 frames at every length shorter than the whole. Inside the header the load must
// fail with a message; from its end on it must succeed with the frames that fit and count the rest
// as missing.
TEST(FormatDamage, EveryTruncationFailsOrLoadsTheFramesBeforeTheCut)
{
    TempDir dir;
    struct Case {
        const char* name;
        int channels, bits;
        uint32_t encoding; // AU only
    };
    for (const Case c : {Case{"a.aiff", 2, 8, 0}, Case{"b.aiff", 1, 16, 0}, Case{"c.au", 2, 16, 1}, Case{"d.au", 1, 16, 3}, Case{"e.au", 2, 8, 2},
                         Case{"f.au", 1, 8, 27}}) {
        CWaveBuffer s;
        ASSERT_TRUE(s.Create(c.channels, c.bits, 8000, 9));
        FillPattern(s, 9);
        s.SetAnnotation("why not");
        s.SetAuOrigin(0x2E736E64, c.encoding);
        const auto valid = Written(dir, c.name, s);
        CWaveBuffer whole;
        // The expected samples come from reading the uncut file, not from s, because storing
        // 16-bit samples in one byte each need not give back exactly what was written.
        ASSERT_TRUE(ReadSoundFile(dir / c.name, whole));
        const bool aiff = SoundFileTypeOf(c.name) == SoundFileType::Aiff;
        // 54 is the FORM header with its type (12), the COMM chunk (8 + 18) and the SSND header
        // with its offset and block size (8 + 8).
        const size_t header = aiff ? 54 : 24 + 7 + 3; // AU: fixed fields, "why not", its three zeros
        // Bytes in the file, not in memory: c.au is made from 16-bit samples, but encoding 1
        // stores one byte each, so its two channels make 2 bytes a frame.
        const size_t perFrame = aiff ? static_cast<size_t>(s.GetBlockAlign()) : (c.encoding == 3 ? 2u : 1u) * c.channels;
        for (size_t cut = 0; cut < valid.size(); ++cut) {
            const std::string path = dir / (std::string("cut.") + (aiff ? "aiff" : "au"));
            WriteBytes(path, std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(cut)));
            MessageRecorder messages;
            CWaveBuffer back;
            const bool ok = ReadSoundFile(path, back);
            const std::string what = std::string(c.name) + " cut at " + std::to_string(cut);
            for (const auto& m : messages.messages) EXPECT_TRUE(IsKnownMessage(m)) << what << ": " << m;
            if (cut < header) {
                // AU data size is explicit, so a cut header still says how long the sound is,
                // but the annotation and the fixed fields are incomplete.
                EXPECT_FALSE(ok) << what;
                EXPECT_FALSE(back.HasData()) << what;
                EXPECT_FALSE(messages.messages.empty()) << what << ": a refusal says why";
                continue;
            }
            ASSERT_TRUE(ok) << what << ": " << back.GetError();
            // A partly cut frame does not count: c.au cut at 39 has (39 - 34) / 2 = 2 whole frames
            // and 7 missing. A cut exactly at the header's end must load with 0 frames. The cap of
            // 9 covers bytes that may follow the samples.
            const int wholeFrames = static_cast<int>(std::min<size_t>((cut - header) / perFrame, 9));
            ASSERT_EQ(back.GetFrameCount(), wholeFrames) << what;
            EXPECT_EQ(back.GetOrigin().missingFrames, 9 - wholeFrames) << what;
            for (int f = 0; f < wholeFrames; ++f)
                for (int ch = 0; ch < c.channels; ++ch) EXPECT_EQ(back.GetSample(ch, f), whole.GetSample(ch, f)) << what << " frame " << f;
        }
    }
}

TEST(FormatDamage, AbsurdSizesAreRefusedBeforeAnythingIsAllocated)
{
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 16, 8000, 4));
    const auto aiff = Written(dir, "ok.aiff", s);
    s.SetAuOrigin(0x2E736E64, 3);
    const auto au = Written(dir, "ok.au", s);
    // One 32-bit field of a valid file to overwrite. In AIFF, offset 16 is the COMM size, 22 its
    // frame count and 46 the SSND offset; in AU, 4 is the header size and 8 the data size.
    struct Case {
        const char* name;
        bool isAiff;
        size_t offset;
        uint32_t value;
        std::string message;
        bool loads = false;
    };
    // The sound has 4 bytes a frame, so 0x40000000 frames come to 2^32 bytes, a product that wraps
    // to 0 in 32 bits and could pass for an empty sound.
    for (const Case& c : {Case{"COMM frames all ones", true, 22, 0xFFFFFFFF, "unexpected EOF in AIFF chunk"},
                          Case{"COMM frames beyond 2 GB", true, 22, 0x40000000, "unexpected EOF in AIFF chunk"},
                          Case{"SSND offset", true, 46, 0xFFFFFFF0, "unexpected EOF while skipping AIFF offset"},
                          Case{"chunk id and size", true, 12, 0x4A554E4B, "unexpected EOF in AIFF chunk"},
                          Case{"AU header size", false, 4, 0xFFFFFFFF, "unexpected EOF in AU header"},
                          Case{"AU data size", false, 8, 0xFFFFFFFE, "unexpected EOF in AU data"},
                          Case{"AU data size 2 GB", false, 8, 0x80000000, "unexpected EOF in AU data"},
                          // A COMM size is only warned about; the 18 bytes are read as usual.
                          Case{"COMM size", true, 16, 0xFFFFFFFF, "AIFF COMM chunk has bad size", true}}) {
        auto bytes = c.isAiff ? aiff : au;
        CSoundFile::WriteBE32(bytes.data() + c.offset, c.value);
        // This case needs two fields changed: with the id alone, the chunk would keep COMM's true
        // size and could simply be skipped.
        if (std::string(c.name) == "chunk id and size") CSoundFile::WriteBE32(bytes.data() + 16, 0xFFFFFFF0); // "JUNK" claiming 4 GB
        const std::string path = dir / (c.isAiff ? "bad.aiff" : "bad.au");
        WriteBytes(path, bytes);
        MessageRecorder messages;
        CWaveBuffer back;
        EXPECT_EQ(ReadSoundFile(path, back), c.loads) << c.name;
        ASSERT_FALSE(messages.messages.empty()) << c.name;
        EXPECT_EQ(messages.messages.front(), c.message) << c.name;
        EXPECT_EQ(back.GetFrameCount(), c.loads ? 4 : 0) << c.name;
    }
}

TEST(FormatDamage, ClaimsAFileCanBackStillLoad)
{
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 8000, 4));
    auto bytes = Written(dir, "ok.aiff", s);
    // 500,000 frames of which 4 are there: within the floor, so the file opens with the 4.
    CSoundFile::WriteBE32(bytes.data() + 22, 500000);
    WriteBytes(dir / "long.aiff", bytes);
    CWaveBuffer back;
    ASSERT_TRUE(ReadSoundFile(dir / "long.aiff", back)) << back.GetError();
    EXPECT_EQ(back.GetFrameCount(), 4);
    // The 500,000 frames claimed less the 4 present. At 2 bytes a frame, that is 1,000,000 bytes
    // claimed and 8 held.
    EXPECT_EQ(back.GetOrigin().missingFrames, 499996);
}

TEST(FormatDamage, BytesOverwrittenAnywhereInTheHeaders)
{
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 8, 8000, 6));
    FillPattern(s, 2);
    s.SetAnnotation("x");
    const auto aiff = Written(dir, "ok.aiff", s);
    s.SetAuOrigin(0x2E736E64, 27);
    const auto au = Written(dir, "ok.au", s);
    // Seed of a small generator that supplies the fifth value tried at each position. It is fixed,
    // so a failing run repeats: the first step gives 852,656,806, whose top byte is 50.
    uint32_t x = 12345;
    for (const auto* valid : {&aiff, &au}) {
        const bool isAiff = valid == &aiff;
        // For AU, 24 fixed bytes, then the annotation "x" and its three zeros.
        const size_t header = isAiff ? 54 : 28;
        for (size_t at = 0; at < header; ++at)
            for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x7F}, uint8_t{0x80}, static_cast<uint8_t>((x = x * 69069 + 1) >> 24)}) {
                auto bytes = *valid;
                bytes[at] = value;
                const std::string path = dir / (isAiff ? "hit.aiff" : "hit.au");
                WriteBytes(path, bytes);
                // No frame count is given, since a changed byte may rightly alter how many frames
                // load.
                ExpectCleanOutcome(path, (isAiff ? "AIFF byte " : "AU byte ") + std::to_string(at) + " = " + std::to_string(value));
                // Set up for the header and format-name reads below, which only have to survive
                // the damage; their results and messages are not checked.
                MessageRecorder quiet;
                CWaveBuffer header;
                if (!isAiff) CAuFile().ReadHeader(path, header);
                (void)SoundFileFormatName(path);
            }
    }
}
