// The pieces both file formats share: big-endian numbers, the 80-bit extended rate, and the
// one table that picks a reader and a writer by a file's name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/formats/PeerSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// The encoder gets a bare pointer and no length, so the buffer must already have all ten bytes.
std::vector<uint8_t> Encoded(long double v)
{
    std::vector<uint8_t> b(10);
    CSoundFile::EncodeExtended(v, b.data());
    return b;
}

} // namespace

// Each pair is checked in both directions and for exact equality. For -3, which is -1.5 × 2^1, the
// exponent is 16383 + 1 = 0x4000, the sign bit makes it 0xC000, and the significand starts with
// 0xC0. The last case sets only the lowest significand bit besides the leading one, so it needs a
// long double with 64 bits of significand.
TEST(ExtendedNumber, KnownBitPatterns)
{
    struct Case {
        long double value;
        std::vector<uint8_t> bytes;
    };
    // Worked by hand: 44100 = 0.67291259765625 × 2^16, so the exponent is 16382 + 16 = 0x400E
    // and the significand 44100 × 2^48 = 0xAC44 0000 0000 0000.
    for (const Case& c : {Case{44100, {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
                          Case{8000, {0x40, 0x0B, 0xFA, 0x00, 0, 0, 0, 0, 0, 0}},
                          Case{1, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
                          Case{0.5, {0x3F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}},
                          Case{-3, {0xC0, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
                          Case{0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          Case{1 + std::ldexp(1.0L, -63), {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 1}}}) {
        EXPECT_EQ(Encoded(c.value), c.bytes) << static_cast<double>(c.value);
        EXPECT_EQ(CSoundFile::DecodeExtended(c.bytes.data()), c.value) << static_cast<double>(c.value);
    }
}

TEST(ExtendedNumber, InfinityOverflowAndDenormals)
{
    // Beyond the format: exponent 0x7FFF with a zero significand, read back as infinity.
    const std::vector<uint8_t> inf = {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Encoded(std::numeric_limits<long double>::infinity()), inf);
    // NaN has no pattern of its own here: it is written as positive infinity and cannot be told
    // from it when read back.
    EXPECT_EQ(Encoded(std::numeric_limits<long double>::quiet_NaN()), inf);
    std::vector<uint8_t> negInf = inf;
    // The sign is the top bit of the first byte, so 0x7F becomes 0xFF and nothing else changes.
    negInf[0] = 0xFF;
    EXPECT_EQ(Encoded(-std::numeric_limits<long double>::infinity()), negInf);
    EXPECT_TRUE(std::isinf(CSoundFile::DecodeExtended(inf.data())));
    EXPECT_LT(CSoundFile::DecodeExtended(negInf.data()), 0);
    // Any significand with exponent 0x7FFF still reads as infinity.
    const std::vector<uint8_t> infWithBits = {0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::isinf(CSoundFile::DecodeExtended(infWithBits.data())));

    // The largest finite exponent.
    const std::vector<uint8_t> largest = {0x7F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0};
    // The field 0x7FFE less the bias 16383 is 16383, and a significand of 0x80 followed by zeros
    // stands for 1.0.
    EXPECT_EQ(CSoundFile::DecodeExtended(largest.data()), std::ldexp(1.0L, 16383));
    EXPECT_EQ(Encoded(std::ldexp(1.0L, 16383)), largest);

    // Below the normal range the exponent field is 0 and the significand shifts right.
    const std::vector<uint8_t> denormal = {0x00, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0};
    // With a field of 0 the scale is 2^-16383 and 0x80 in the first significand byte would count
    // as 1. The 0x40 here is half of that, hence 2^-16384.
    EXPECT_EQ(Encoded(std::ldexp(1.0L, -16384)), denormal);
    EXPECT_EQ(CSoundFile::DecodeExtended(denormal.data()), std::ldexp(1.0L, -16384));
    // Bit 1 of the last byte is worth 2^-62 of the scale, which gives 2^-16445. That is the
    // smallest positive value of an x87 long double, so a pattern ending in 0x01 would have no
    // long double to decode to.
    const std::vector<uint8_t> smallest = {0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x02};
    EXPECT_EQ(CSoundFile::DecodeExtended(smallest.data()), std::ldexp(1.0L, -16445));
    EXPECT_EQ(Encoded(std::ldexp(1.0L, -16445)), smallest);
}

// The comparison is exact, without a tolerance. The list goes beyond usable rates to fractions and
// very large and small magnitudes, so both the significand and the exponent are exercised.
TEST(ExtendedNumber, RatesSurviveARoundTrip)
{
    for (long double rate : {1.0L, 2000.0L, 11025.0L, 22050.0L, 44100.0L, 48000.0L, 96000.0L, 536870911.0L, 44100.5L, 1e-300L, 1e300L}) {
        const auto b = Encoded(rate);
        EXPECT_EQ(CSoundFile::DecodeExtended(b.data()), rate) << static_cast<double>(rate);
    }
}

TEST(BigEndian, NumbersAreMostSignificantByteFirst)
{
    uint8_t b[4];
    CSoundFile::WriteBE32(b, 0x12345678);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(CSoundFile::ReadBE32(b), 0x12345678u);
    // Only the first two bytes are replaced; the last two still hold 0x56 and 0x78 from the 32-bit
    // write.
    CSoundFile::WriteBE16(b, 0xABCD);
    EXPECT_EQ(b[0], 0xAB);
    EXPECT_EQ(b[1], 0xCD);
    EXPECT_EQ(CSoundFile::ReadBE16(b), 0xABCD);
}

// The extension is matched whole and without regard to case, so "song.wave" is unknown. Only the
// last dot counts, which makes "song.wav.aif" AIFF, and a dot in a folder name does not count,
// which leaves "dir.wav/file" unknown.
TEST(SoundFileTable, TypeComesFromTheLastDotOfTheFileName)
{
    struct Case {
        const char* path;
        SoundFileType type;
    };
    for (const Case c : {Case{"a.b/take.1.wav", SoundFileType::Wav}, Case{"song.Aif", SoundFileType::Aiff},
                         Case{"/x/y/SONG.AIFF", SoundFileType::Aiff}, Case{"beep.au", SoundFileType::Au},
                         Case{"beep.Snd", SoundFileType::Au}, Case{"song.mp3", SoundFileType::Unknown},
                         Case{"a.b/noext", SoundFileType::Unknown}, Case{"dir.wav/file", SoundFileType::Unknown},
                         Case{"song.aiff.bak", SoundFileType::Unknown}, Case{"song.wav.aif", SoundFileType::Aiff},
                         Case{"song.", SoundFileType::Unknown}, Case{"", SoundFileType::Unknown},
                         Case{"song.wave", SoundFileType::Unknown}}) {
        EXPECT_EQ(SoundFileTypeOf(c.path), c.type) << c.path;
    }
}

// The sound is never given an AU origin, so the muLaw entries also pin down the encoding used by
// default. That encoding loses precision, which is why the reloaded sound is compared by length,
// rate and markers and not by samples.
TEST(SoundFileTable, EveryFormatWritesWhatItsNameSaysAndReadsItBack)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* magic;
        const char* formatName;
    };
    CWaveBuffer sound;
    ASSERT_TRUE(sound.Create(2, 16, 22050, 300));
    FillPattern(sound, 1);
    sound.AddMarker(10, "m", 0);
    for (const Case c : {Case{"x.wav", "RIFF", "PCM"}, Case{"x.aif", "FORM", "PCM(Signed/Motorola)"}, Case{"x.AIFF", "FORM", "PCM(Signed/Motorola)"},
                         Case{"x.au", ".snd", "muLaw"}, Case{"x.SND", ".snd", "muLaw"}}) {
        const std::string path = dir / c.name;
        ASSERT_TRUE(WriteSoundFile(path, sound, true)) << c.name;
        const auto bytes = ReadBytes(path);
        // Building the four-character text below would read past the end of a shorter file.
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), c.magic) << c.name;
        EXPECT_EQ(SoundFileFormatName(path), c.formatName) << c.name;
        CWaveBuffer back;
        ASSERT_TRUE(ReadSoundFile(path, back)) << c.name;
        EXPECT_EQ(back.GetFrameCount(), 300) << c.name;
        EXPECT_EQ(back.GetRate(), 22050) << c.name;
        EXPECT_EQ(back.Markers().Count(), SoundFileTypeOf(path) == SoundFileType::Au ? 0 : 1) << c.name << ": AU has no place for markers";
    }
}

// The file under the .mp3 name holds a real WAV image, so its refusal can come only from the name
// and not from the content.
TEST(SoundFileTable, UnknownNamesAreNeitherReadNorWritten)
{
    TempDir dir;
    CWaveBuffer sound;
    ASSERT_TRUE(sound.Create(1, 8, 8000, 10));
    ASSERT_TRUE(sound.Save(dir / "real.wav"));
    std::rename((dir / "real.wav").c_str(), (dir / "real.mp3").c_str());
    // Recording starts after the setup, so the final check covers only the calls with unknown
    // names.
    MessageRecorder messages;
    CWaveBuffer other;
    EXPECT_FALSE(ReadSoundFile(dir / "real.mp3", other));
    EXPECT_FALSE(WriteSoundFile(dir / "out.ogg", sound, true));
    EXPECT_TRUE(ReadBytes(dir / "out.ogg").empty());
    EXPECT_EQ(SoundFileFormatName(dir / "real.mp3"), "");
    // An unknown name is refused silently: the false result is all the caller gets, and any
    // message to the user is left to it.
    EXPECT_TRUE(messages.messages.empty());
}

TEST(SoundFileTable, OnlyAuFilesLeaveTheirAnnotationInTheSound)
{
    TempDir dir;
    CWaveBuffer source;
    ASSERT_TRUE(source.Create(1, 16, 8000, 50));
    source.SetAnnotation("from a sun");
    // The origin must be set before the AU file is written, as encoding 3 is expected back from it
    // below.
    source.SetAuOrigin(0x2E736E64, 3);
    ASSERT_TRUE(WriteSoundFile(dir / "a.au", source, false));
    ASSERT_TRUE(WriteSoundFile(dir / "a.wav", source, false));
    ASSERT_TRUE(WriteSoundFile(dir / "a.aiff", source, false));
    for (const char* name : {"a.wav", "a.aiff"}) {
        CWaveBuffer s;
        // The AU file is loaded first so that the sound holds an annotation and an origin that the
        // next load has to clear.
        ASSERT_TRUE(ReadSoundFile(dir / "a.au", s));
        EXPECT_EQ(s.GetAnnotation(), "from a sun");
        EXPECT_EQ(s.GetAuEncoding(), 3u);
        // Loading into the same object is the point of the test; a new sound would have nothing
        // left over to detect.
        ASSERT_TRUE(ReadSoundFile(dir / name, s)) << name;
        EXPECT_EQ(s.GetAnnotation(), "") << name;
        EXPECT_EQ(s.GetAuMagic(), 0u) << name;
        EXPECT_EQ(s.GetAuEncoding(), 0u) << name;
    }
}
