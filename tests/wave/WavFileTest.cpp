// WAV layout, markers and the load/save contract, on files this program writes or the test crafts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/TestSupport.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// The caller must keep at + 4 within the file, since nothing here checks the range; the tests
// compare the size or save a known layout first.
uint32_t LE32At(const std::vector<uint8_t>& b, size_t at) { return ReadLE32(b.data() + at); }

// The four bytes are copied as they stand, so the trailing space of "fmt " and "cue " counts in a
// comparison. The casts give the iterator the signed offset it takes.
std::string TagAt(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4); }

// Fills a sound with a ramp that differs between channels, so swapped channels or shifted frames
// show up. The values stay within -100 to 99 for 8 bits and -30000 to 29999 for 16 bits. For
// example, frame 3 of channel 1 in 8 bits is (111 + 11) % 200 - 100 = 22. With zero frames nothing
// is set and the sound stays empty.
CWaveBuffer MakeSound(int channels, int bits, int rate, int frames)
{
    CWaveBuffer s;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so can't
    // stand in a function that returns a sound.
    EXPECT_TRUE(s.Create(channels, bits, rate, frames));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) s.SetSample(c, f, (f * 37 + c * 11) % (bits == 8 ? 200 : 60000) - (bits == 8 ? 100 : 30000));
    return s;
}

} // namespace

TEST(WavFile, OddDataIsPaddedAndCounted)
{
    TempDir dir;
    CWaveBuffer s = MakeSound(1, 8, 8000, 5);
    ASSERT_TRUE(s.Save(dir / "five.wav"));
    const auto b = ReadBytes(dir / "five.wav");
    // 12 bytes of RIFF header, 24 of "fmt ", 8 of data header, 5 samples and 1 pad byte make 50.
    // The RIFF size below leaves out its own 8-byte header, hence 42.
    ASSERT_EQ(b.size(), 50u);
    EXPECT_EQ(TagAt(b, 0), "RIFF");
    EXPECT_EQ(LE32At(b, 4), 42u) << "the RIFF size covers the pad byte of the data chunk";
    EXPECT_EQ(TagAt(b, 8), "WAVE");
    EXPECT_EQ(TagAt(b, 12), "fmt ");
    EXPECT_EQ(LE32At(b, 16), 16u);
    EXPECT_EQ(TagAt(b, 36), "data");
    // The data chunk counts its 5 samples but not the pad byte, otherwise a reader would take the
    // pad for a sixth sample.
    EXPECT_EQ(LE32At(b, 40), 5u);
    EXPECT_EQ(b[49], 0);
}

// Walks the saved bytes at fixed offsets, then loads the file again to see the same markers come
// back. The second marker has no text and a region length, the first the reverse, so both defaults
// are covered.
TEST(WavFile, MarkersLiveInsideTheRiffChunk)
{
    TempDir dir;
    CWaveBuffer s = MakeSound(2, 16, 44100, 1000);
    s.AddMarker(100, "intro", 0);
    s.AddMarker(700, "", 50);
    ASSERT_TRUE(s.Save(dir / "m.wav"));
    const auto b = ReadBytes(dir / "m.wav");
    EXPECT_EQ(LE32At(b, 4) + 8, b.size()) << "nothing after the RIFF chunk";
    // 1000 frames of 2 channels and 2 bytes are 4000 bytes, an even count, so no pad byte stands
    // between the samples and the cue chunk.
    const size_t cue = 44 + 4000;
    EXPECT_EQ(TagAt(b, cue), "cue ");
    // A count of 4 bytes and two cue points of 24 bytes each. With the chunk header that makes 60,
    // which is where LIST starts.
    EXPECT_EQ(LE32At(b, cue + 4), 52u);
    EXPECT_EQ(LE32At(b, cue + 8), 2u);
    EXPECT_EQ(TagAt(b, cue + 60), "LIST");
    EXPECT_EQ(TagAt(b, cue + 68), "adtl");
    EXPECT_EQ(TagAt(b, cue + 72), "labl");
    // Number and text, with no terminating zero: 4 + 5 = 9. The chunk is padded to 10, and with
    // its 8-byte header the next label starts 18 bytes on.
    EXPECT_EQ(LE32At(b, cue + 76), 4u + 5u);
    EXPECT_EQ(TagAt(b, cue + 72 + 18), "labl");
    // The empty text is saved as "Marker 2", 8 characters. 8 + 12 = 20 bytes bring the first
    // "ltxt" to 18 + 20 = 38.
    EXPECT_EQ(LE32At(b, cue + 72 + 22), 4u + 8u);
    // Both markers get an "ltxt", even the first with its length of 0. Each takes 8 + 20 = 28
    // bytes, so the second stands at 66.
    EXPECT_EQ(TagAt(b, cue + 72 + 38), "ltxt");
    EXPECT_EQ(TagAt(b, cue + 72 + 66), "ltxt");

    MessageRecorder messages;
    CWaveBuffer back;
    ASSERT_TRUE(back.Load(dir / "m.wav"));
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(back.Markers().Count(), 2);
    const auto& r = back.Markers().Records();
    EXPECT_EQ(r[0].number, 1u);
    EXPECT_EQ(r[0].position, 100u);
    EXPECT_EQ(r[0].text, "intro");
    EXPECT_EQ(r[0].regionLength, 0u);
    // The name made from the number is now real text of the marker, no longer an empty string.
    EXPECT_EQ(r[1].text, "Marker 2");
    EXPECT_EQ(r[1].regionLength, 50u);
    EXPECT_EQ(r[1].purpose, FourCC("rgn "));
    EXPECT_EQ(back.Markers().LastNumber(), 2u);
}

TEST(WavFile, SavingWithoutMarkersEndsAfterTheData)
{
    TempDir dir;
    CWaveBuffer s = MakeSound(1, 16, 8000, 10);
    s.AddMarker(3, "x", 0);
    // The second argument leaves the markers out, so the file is the 44 header bytes and 10 frames
    // of 2 bytes although the sound holds a marker.
    ASSERT_TRUE(s.Save(dir / "plain.wav", false));
    EXPECT_EQ(ReadBytes(dir / "plain.wav").size(), 44u + 20u);
}

TEST(WavFile, RoundTripKeepsFormatSamplesAndClearsTheModifiedMark)
{
    struct Case {
        int channels, bits, rate, frames;
    };
    TempDir dir;
    // The cases cover an odd byte count (1001), fewer frames than one peak block, an exact number
    // of blocks (4096) and a sound with no frames. Each case overwrites the same file, so saving
    // over an existing file is exercised too.
    for (const Case c : {Case{1, 8, 11025, 1001}, Case{2, 8, 22050, 999}, Case{1, 16, 8000, 3}, Case{2, 16, 48000, 4096}, Case{2, 16, 44100, 0}}) {
        CWaveBuffer s = MakeSound(c.channels, c.bits, c.rate, c.frames);
        // Set by hand so that the check after Save proves that saving clears the mark, whatever
        // filling the sound did to it.
        s.SetModified(true);
        const std::string path = dir / "rt.wav";
        ASSERT_TRUE(s.Save(path));
        EXPECT_FALSE(s.IsModified());
        CWaveBuffer back;
        ASSERT_TRUE(back.Load(path));
        EXPECT_EQ(back.GetWaveFormat(), s.GetWaveFormat());
        // Must be an ASSERT: memcmp below reads that many bytes from both sounds.
        ASSERT_EQ(back.GetDataSize(), s.GetDataSize());
        EXPECT_EQ(0, std::memcmp(back.GetData(), s.GetData(), static_cast<size_t>(s.GetDataSize())));
        EXPECT_DOUBLE_EQ(back.GetDuration(), static_cast<double>(c.frames) / c.rate);
        // A peak block covers 256 frames, and there is one more than the whole blocks: 1001 frames
        // give 4, 4096 give 17 and an empty sound gives 1.
        EXPECT_EQ(back.Peaks().GetBlockCount(), c.frames / 256 + 1);
        EXPECT_EQ(back.GetPathName(), path);
    }
}

TEST(WavFile, ProgressIsShownInPiecesOf2048Bytes)
{
    TempDir dir;
    struct Case {
        int bytes;
        // For 5000 bytes there are two whole pieces: 0 comes after the first, then 2048 of 5000,
        // which is 40.96 percent and rounds to 41. The rest of 904 bytes adds no position before
        // the final 100. A sound of 100 bytes has no whole piece, so only 100 is shown.
        std::vector<int> positions;
    };
    // One position after every whole piece (the share read before it), then 100.
    for (const Case& c : {Case{2048, {0, 100}}, Case{5000, {0, 41, 100}}, Case{100, {100}}}) {
        CWaveBuffer s = MakeSound(1, 8, 8000, c.bytes);
        {
            // The inner scope ends this recorder before the one for loading is made, so each sees
            // the progress of one operation only.
            StatusProgressRecorder progress;
            ASSERT_TRUE(s.Save(dir / "p.wav"));
            EXPECT_EQ(progress.texts, std::vector<std::string>{"Write sound file"});
            EXPECT_EQ(progress.positions, c.positions) << c.bytes;
            EXPECT_EQ(progress.removed, 1);
        }
        StatusProgressRecorder progress;
        CWaveBuffer back;
        ASSERT_TRUE(back.Load(dir / "p.wav"));
        EXPECT_EQ(progress.texts, std::vector<std::string>{"Read sound file"});
        EXPECT_EQ(progress.positions, c.positions) << c.bytes;
        EXPECT_EQ(progress.removed, 1);
    }
}

TEST(WavFile, HeaderOnlyAndProbe)
{
    TempDir dir;
    // An ADPCM header: Probe refuses it, a header-only load still tells its format.
    Bytes fmt;
    // The extension size of 2 announces the one 16-bit field that follows, which makes the format
    // chunk 20 bytes instead of the 16 of plain PCM.
    fmt.LE16(2).LE16(1).LE32(22050).LE32(11100).LE16(512).LE16(4).LE16(2).LE16(0);
    Bytes chunks;
    chunks.ChunkLE("fmt ", fmt).ChunkLE("data", Bytes().Zeros(512));
    WriteBytes(dir / "adpcm.wav", RiffWave(chunks));
    CWaveBuffer s;
    EXPECT_FALSE(s.Probe(dir / "adpcm.wav"));
    ASSERT_TRUE(s.Load(dir / "adpcm.wav", true));
    EXPECT_EQ(s.GetFormatTagName(), "Microsoft ADPCM");
    // The size comes from the data chunk's header; the samples themselves are not read.
    EXPECT_EQ(s.GetDataSize(), 512);
    EXPECT_EQ(s.GetData(), nullptr) << "no samples in a header-only load";
    // The same object and file as above: only the missing header-only flag turns success into
    // failure.
    EXPECT_FALSE(s.Load(dir / "adpcm.wav")) << "compressed data is not opened as samples";
    EXPECT_NE(s.GetError().find("Unsupported WAV format"), std::string::npos) << s.GetError();

    CWaveBuffer pcm = MakeSound(2, 16, 44100, 100);
    // The file really holds a marker, so the count of 0 after Probe shows that it was skipped and
    // not that there was none.
    pcm.AddMarker(5, "m", 0);
    ASSERT_TRUE(pcm.Save(dir / "pcm.wav"));
    CWaveBuffer probe;
    ASSERT_TRUE(probe.Probe(dir / "pcm.wav"));
    EXPECT_EQ(probe.GetFrameCount(), 100);
    EXPECT_EQ(probe.Markers().Count(), 0) << "a header-only load reads no markers";
}

TEST(WavFile, FormatTagNames)
{
    struct Case {
        unsigned tag;
        const char* name;
    };
    for (const Case c : {Case{0, "** RESERVED INVALID TAG **"}, Case{1, "PCM"}, Case{2, "Microsoft ADPCM"}, Case{6, "A-Law"}, Case{7, "u-Law"},
                         Case{17, "IMA/DVI ADPCM"}, Case{49, "GSM 6.10"}, Case{80, "MPEG"}, Case{65535, "** RESERVED DEVELOPMENT ONLY TAG **"},
                         Case{9, "[9] (unknown)"}, Case{4101, "[4101] (unknown)"}})
        EXPECT_EQ(FormatTagName(c.tag), c.name);
    int known = 0;
    // Walks the whole 16-bit range; unsigned is wider than that, so the loop ends after 65535.
    // Each name without "(unknown)" adds 1, the two reserved tags at the ends included. Adding or
    // dropping a name changes the total below.
    for (unsigned tag = 0; tag <= 65535; ++tag) known += FormatTagName(tag).find("(unknown)") == std::string::npos;
    EXPECT_EQ(known, 43);
}

TEST(WavFile, MultimediaErrorTexts)
{
    MessageRecorder messages;
    CWaveBuffer s;
    // This code has to come first, while the sound has no text stored from an earlier report.
    s.ReportMmError(300);
    EXPECT_TRUE(messages.messages.empty()) << "an unknown code with no stored text shows nothing";
    s.ReportMmError(1);
    s.ReportMmError(6);
    s.ReportMmError(20);
    s.ReportMmError(265);
    EXPECT_EQ(messages.messages, (std::vector<std::string>{"예기치 않은 에러", "no device driver present",
                                                             "드라이버가 DriverCallback 함수를 호출 하지 않습니다.",
                                                             "드라이버가 DriverCallback 함수를 호출 하지 않습니다."}));
    int texts = 0;
    for (unsigned code = 0; code < 100; ++code) texts += !MmErrorText(code).empty();
    EXPECT_EQ(texts, 20);
}

TEST(WavFile, NotAWaveFileFailsQuietly)
{
    TempDir dir;
    MessageRecorder messages;
    // A well-formed RIFF header of another form type: the size of 4 covers just the "AVI " tag.
    Bytes avi;
    avi.Tag("RIFF").LE32(4).Tag("AVI ");
    WriteBytes(dir / "avi.wav", avi.data);
    // The right form type, but samples without a format to read them by.
    Bytes noFmt;
    noFmt.ChunkLE("data", Bytes().Zeros(4));
    WriteBytes(dir / "nofmt.wav", RiffWave(noFmt));
    for (const char* name : {"avi.wav", "nofmt.wav"}) {
        CWaveBuffer s;
        EXPECT_FALSE(s.Load(dir / name)) << name;
    }
    // Checked before the missing file is tried, so the silence is proved for the two files that
    // open but are not usable WAV files.
    EXPECT_TRUE(messages.messages.empty());
    CWaveBuffer s;
    EXPECT_FALSE(s.Load(dir / "missing.wav"));
    EXPECT_EQ(s.GetError(), "File Open Failure.");
}

TEST(WavFile, CuePointsWithoutALabelListAreValid)
{
    // The frame is the sample offset (into "data", from its start); dwPosition is the play
    // order, often 0. A point into another chunk keeps its position.
    TempDir dir;
    struct Point {
        uint32_t number, position;
        const char* chunk;
        uint32_t chunkStart, sampleOffset, frame;
    };
    // The third point names another chunk and the fourth starts 12 bytes into "data", so both keep
    // their position (33 and 44) and their sample offsets (80 and 90) go unused. The first has
    // position 0 and must still land on frame 50.
    const Point points[] = {{5, 0, "data", 0, 50, 50}, {7, 70, "data", 0, 70, 70}, {9, 33, "slnt", 0, 80, 33}, {11, 44, "data", 12, 90, 44}};
    Bytes cue;
    cue.LE32(4);
    for (const Point& p : points) cue.LE32(p.number).LE32(p.position).Tag(p.chunk).LE32(p.chunkStart).LE32(0).LE32(p.sampleOffset);
    Bytes chunks;
    chunks.ChunkLE("fmt ", PcmFormat(1, 16, 8000)).ChunkLE("data", Bytes().Zeros(200)).ChunkLE("cue ", cue);
    WriteBytes(dir / "cue.wav", RiffWave(chunks));

    MessageRecorder messages;
    CWaveBuffer s;
    ASSERT_TRUE(s.Load(dir / "cue.wav"));
    EXPECT_TRUE(messages.messages.empty()) << "a cue chunk needs no label list";
    ASSERT_EQ(s.Markers().Count(), 4);
    for (size_t i = 0; i < 4; ++i) {
        const MarkerRecord& r = s.Markers().Records()[i];
        EXPECT_EQ(r.number, points[i].number);
        EXPECT_EQ(r.position, points[i].frame) << r.number;
        // Without a label a marker gets its name from the number in the file, not from its place
        // in the list: the first one is "Marker 5".
        EXPECT_EQ(r.text, "Marker " + std::to_string(points[i].number));
    }
    // With 5, 7, 9 and 11 taken the result is 6: neither the lowest free number, 1, nor the
    // highest plus one, 12.
    EXPECT_EQ(s.AddMarker(0, "", 0), 6u) << "the next number no marker has";
}

// Labels, notes and lengths refer to a cue point by number, which is ambiguous when two points are
// both number 3. They are matched in order of appearance: the first label goes to the first point,
// the second to the second.
TEST(WavFile, CuePointsSharingANumberKeepTheirOwnLabelNoteAndLength)
{
    TempDir dir;
    Bytes cue;
    cue.LE32(2);
    for (uint32_t frame : {10u, 20u}) cue.LE32(3).LE32(0).Tag("data").LE32(0).LE32(0).LE32(frame);
    Bytes adtl;
    adtl.Tag("adtl");
    // The length is given so that the terminating zero goes into the chunk; without it the string
    // would end before the zero. The loaded text must come back without it.
    adtl.ChunkLE("labl", Bytes().LE32(3).Raw(std::string("first\0", 6)));
    adtl.ChunkLE("labl", Bytes().LE32(3).Raw(std::string("second\0", 7)));
    adtl.ChunkLE("note", Bytes().LE32(3).Raw(std::string("note one\0", 9)));
    adtl.ChunkLE("note", Bytes().LE32(3).Raw(std::string("note two\0", 9)));
    adtl.ChunkLE("ltxt", Bytes().LE32(3).LE32(5).Tag("rgn ").LE32(0).LE32(0));
    adtl.ChunkLE("ltxt", Bytes().LE32(3).LE32(8).Tag("rgn ").LE32(0).LE32(0));
    Bytes chunks;
    chunks.ChunkLE("fmt ", PcmFormat(1, 16, 8000)).ChunkLE("data", Bytes().Zeros(100)).ChunkLE("cue ", cue).ChunkLE("LIST", adtl);
    WriteBytes(dir / "twins.wav", RiffWave(chunks));

    MessageRecorder messages;
    CWaveBuffer s;
    ASSERT_TRUE(s.Load(dir / "twins.wav"));
    // Saved and loaded once more, because the written file must hold distinct numbers for the
    // pairs to survive without relying on their order.
    ASSERT_TRUE(s.Save(dir / "again.wav"));
    CWaveBuffer back;
    ASSERT_TRUE(back.Load(dir / "again.wav"));
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(back.Markers().Count(), 2);
    const auto& r = back.Markers().Records();
    EXPECT_NE(r[0].number, r[1].number) << "two markers never share a number";
    struct Expected {
        uint32_t frame;
        const char *text, *note;
        uint32_t length;
    };
    const Expected expected[] = {{10, "first", "note one", 5}, {20, "second", "note two", 8}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(r[i].position, expected[i].frame);
        EXPECT_EQ(r[i].text, expected[i].text);
        EXPECT_EQ(r[i].note, expected[i].note);
        EXPECT_EQ(r[i].regionLength, expected[i].length);
    }
}

TEST(WavFile, LabelsAfterTheRiffChunkStillLoad)
{
    // Older versions wrote the label list after the RIFF chunk, outside its size.
    TempDir dir;
    Bytes cue;
    cue.LE32(1).LE32(1).LE32(40).Tag("data").LE32(0).LE32(0).LE32(40);
    Bytes chunks;
    // An odd number of 8-bit samples, so the frame count at the end would show a pad byte taken
    // for a sample.
    chunks.ChunkLE("fmt ", PcmFormat(1, 8, 8000)).ChunkLE("data", Bytes().Zeros(101)).ChunkLE("cue ", cue);
    // The RIFF size is fixed here, before the list is appended, which leaves the list outside it.
    auto file = RiffWave(chunks);
    Bytes adtl;
    adtl.Tag("adtl");
    // The length stands before the label here, the reverse of the order Save writes, so loading
    // can't depend on that order.
    adtl.ChunkLE("ltxt", Bytes().LE32(1).LE32(33).Tag("rgn ").LE32(0).LE32(0));
    adtl.ChunkLE("labl", Bytes().LE32(1).Raw(std::string("old\0", 4)));
    Bytes list;
    list.ChunkLE("LIST", adtl);
    file.insert(file.end(), list.data.begin(), list.data.end());
    WriteBytes(dir / "old.wav", file);

    MessageRecorder messages;
    CWaveBuffer s;
    ASSERT_TRUE(s.Load(dir / "old.wav"));
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(s.Markers().Count(), 1);
    EXPECT_EQ(s.Markers().Records()[0].text, "old");
    EXPECT_EQ(s.Markers().Records()[0].regionLength, 33u);
    EXPECT_EQ(s.GetFrameCount(), 101);
}

TEST(WavFile, FailedSaveLeavesTheOriginal)
{
    TempDir dir;
    CWaveBuffer original = MakeSound(1, 16, 8000, 100);
    const std::string path = dir / "keep.wav";
    ASSERT_TRUE(original.Save(path));
    const auto before = ReadBytes(path);

    CWaveBuffer other = MakeSound(2, 16, 8000, 500);
    other.SetModified(true);
    // The folder does not exist, so the save fails when it opens its file.
    EXPECT_FALSE(other.Save(dir / "no-such-folder/keep.wav"));
    EXPECT_EQ(other.GetError(), "File Open Failure.");
    // A failed save must keep the mark, or unsaved changes would look saved.
    EXPECT_TRUE(other.IsModified());
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(WavFile, AnImageInMemoryConvertsAsAFileDoes)
{
    // WAVE_FORMAT_EXTENSIBLE, 24 bits in 3 channels: the clipboard's image of another program.
    Bytes fmt;
    fmt.LE16(0xFFFE).LE16(3).LE32(48000).LE32(48000 * 9).LE16(9).LE16(24).LE16(22).LE16(24).LE32(7);
    fmt.LE32(1).Raw(std::vector<uint8_t>{0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    Bytes samples;
    // Three frames of three channels, low byte first. Conversion to 16 bits adds half a step and
    // drops the low byte: 0x80 + 0x80 = 0x100 gives 1, and -0x81 + 0x80 = -1 gives -1. 0x7FFFFF
    // would round up to 32768 and is held at 32767. The third value of each frame (0x7FFFFF, 0x40,
    // 0) must not appear in the result.
    for (int32_t v : {0x123456, -0x123456, 0x7FFFFF, 0x000080, -0x000081, 0x40, 0x7FFFFF, -0x800000, 0})
        samples.U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v >> 16));
    Bytes chunks;
    chunks.ChunkLE("fmt ", fmt).ChunkLE("data", samples);
    const auto image = RiffWave(chunks);
    CWaveBuffer s;
    ASSERT_TRUE(s.LoadImage(image.data(), image.size())) << s.GetError();
    EXPECT_EQ(s.GetChannels(), 2);
    EXPECT_EQ(s.GetBitsPerSample(), 16);
    ASSERT_EQ(s.GetFrameCount(), 3);
    // Rounded half up, the top held at full scale, the third channel left out.
    const std::vector<int> expected = {0x1234, -0x1234, 1, -1, 32767, -32768};
    std::vector<int> got;
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 2; ++c) got.push_back(s.GetSample(c, f));
    EXPECT_EQ(got, expected);
    // The origin describes the source as it was, while the sound itself is now 16 bits in 2
    // channels.
    EXPECT_EQ(s.GetOrigin().Description(), "24-bit PCM WAV, 3 channels");
}

TEST(WavFile, LargeFilesReadInSharesGiveWhatOneReadGives)
{
    // 36 MB of 24-bit samples: a file is read in shares side by side, an image in memory in
    // one run; whole or cut short, both must give the same sound and summary.
    TempDir dir;
    const uint32_t frames = 6'000'000;
    Bytes fmt;
    fmt.LE16(1).LE16(2).LE32(48000).LE32(48000 * 6).LE16(6).LE16(24);
    std::vector<uint8_t> samples(static_cast<size_t>(frames) * 6);
    uint32_t x = 99;
    // A generator with a fixed start gives the same bytes on each run. The top byte is taken
    // because the low bits of such a generator repeat after short periods, and repeating data
    // could hide a share read from the wrong place.
    for (auto& b : samples) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    Bytes chunks;
    chunks.ChunkLE("fmt ", fmt).ChunkLE("data", Bytes().Raw(samples));
    auto image = RiffWave(chunks);
    // Both sizes are worked out before the loop starts, so resizing the image inside does not
    // affect the second. The whole file comes first, since shrinking can't be undone.
    for (const size_t cut : {image.size(), image.size() - 20'000'001}) {
        // Only the bytes go; the headers still announce all 36,000,000 bytes of samples.
        image.resize(cut);
        WriteBytes(dir / "big.wav", image);
        CWaveBuffer fromFile, fromImage;
        ASSERT_TRUE(fromFile.Load(dir / "big.wav"));
        ASSERT_TRUE(fromImage.LoadImage(image.data(), image.size()));
        // The cut file has 16,000,043 bytes. Less 44 of headers that is 15,999,999, or 2,666,666
        // whole frames and 3 bytes of a broken one, which is dropped. The missing frames are then
        // 3,333,334.
        const int held = static_cast<int>(std::min<size_t>(frames, (cut - 44) / 6));
        ASSERT_EQ(fromFile.GetFrameCount(), held) << "the frames the file holds";
        ASSERT_EQ(fromImage.GetDataSize(), fromFile.GetDataSize());
        EXPECT_EQ(std::memcmp(fromFile.GetData(), fromImage.GetData(), static_cast<size_t>(fromFile.GetDataSize())), 0) << cut;
        for (int c = 0; c < 2; ++c) {
            EXPECT_TRUE(std::ranges::equal(fromFile.Peaks().Mins(c), fromImage.Peaks().Mins(c))) << cut;
            EXPECT_TRUE(std::ranges::equal(fromFile.Peaks().Maxes(c), fromImage.Peaks().Maxes(c))) << cut;
        }
        EXPECT_EQ(fromFile.GetOrigin().missingFrames, static_cast<int64_t>(frames) - held) << cut;
        EXPECT_EQ(fromImage.GetOrigin().missingFrames, static_cast<int64_t>(frames) - held) << cut;
    }
}
