// Save As writes a converted copy: the open sound stays as it was whatever the copy became,
// a failed save changes nothing, and the dialog's texts say what a save would lose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "document/SaveFormat.h"
#include "document/SoundDoc.h"
#include "tests/support/TestSupport.h"
#include "wave/AuFile.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

// A stereo 16-bit sound whose channels differ, with one marker.
void MakeSound(CWaveBuffer& sound)
{
    // ASSERT leaves only this helper, not the test that called it, and needs the helper to return
    // void.
    ASSERT_TRUE(sound.Create(2, 16, 22050, 2205));
    for (int f = 0; f < 2205; ++f) {
        // The left channel climbs in steps of 37 between -10000 and 9999, the right falls in steps
        // of 11 between 8000 and -7999. Swapped, dropped or wrongly mixed channels therefore give
        // other numbers.
        sound.SetSample(0, f, (f * 37) % 20000 - 10000);
        sound.SetSample(1, f, 8000 - (f * 11) % 16000);
    }
    sound.AddMarker(1000, "hit", 0);
    // Set so that a save which wrongly clears the mark is noticed.
    sound.SetModified(true);
}

bool HasCueChunk(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // The blank belongs to the four-character chunk id. The bytes are searched as a whole, without
    // walking the chunks.
    const std::string cue = "cue ";
    return std::search(bytes.begin(), bytes.end(), cue.begin(), cue.end()) != bytes.end();
}

class SaveCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeSound(sound);
        // No file of this name is written. It is there to show that the sound does not take over
        // the copy's path.
        sound.SetPathName(dir / "own.wav");
        // A copy of the sample bytes, not a pointer into the sound, so later changes to the sound
        // can be seen.
        before.assign(sound.GetData(), sound.GetData() + sound.GetDataSize());
    }
    // Compares the sound with its state after SetUp, and holds after a successful save as well as
    // a failed one. The modified mark stays even on success, because a copy does not save the
    // sound's own file.
    void ExpectUnchanged()
    {
        EXPECT_EQ(sound.GetChannels(), 2);
        EXPECT_EQ(sound.GetBitsPerSample(), 16);
        EXPECT_EQ(std::vector<uint8_t>(sound.GetData(), sound.GetData() + sound.GetDataSize()), before);
        EXPECT_EQ(sound.GetPathName(), dir / "own.wav");
        EXPECT_TRUE(sound.IsModified());
        EXPECT_EQ(sound.Markers().Count(), 1);
    }
    TempDir dir;
    CWaveBuffer sound;
    std::vector<uint8_t> before;
};

TEST_F(SaveCopyTest, TheSoundStaysAsItWasWhateverTheCopyBecomes)
{
    // The first choice needs no conversion, the others mix the channels, reduce the depth, or do
    // both.
    const SaveChoice choices[] = {{2, 16, SaveCoding::Pcm}, {1, 16, SaveCoding::Pcm}, {2, 8, SaveCoding::Pcm}, {1, 8, SaveCoding::Pcm}};
    for (const SaveChoice& choice : choices) {
        // The choice is part of the name, such as "copy216.wav", so a file left by an earlier
        // choice cannot be loaded by mistake.
        const std::string path = dir / ("copy" + std::to_string(choice.channels) + std::to_string(choice.bitsPerSample) + ".wav");
        ASSERT_TRUE(SaveConvertedCopy(sound, path, choice, true));
        ExpectUnchanged();
        CWaveBuffer back;
        ASSERT_TRUE(back.Load(path));
        EXPECT_EQ(back.GetChannels(), choice.channels);
        EXPECT_EQ(back.GetBitsPerSample(), choice.bitsPerSample);
        EXPECT_EQ(back.GetFrameCount(), 2205);
        // Converted as the rules of the sound's own conversions: mix, then the upper byte.
        const int mixed = choice.channels == 1 ? (sound.GetSample(0, 7) + sound.GetSample(1, 7)) / 2 : sound.GetSample(0, 7);
        // Frame 7 holds -9741 and 7923. Their mix is -1818 / 2 = -909, and its upper byte is -4,
        // as the shift rounds down and not toward zero. Kept in stereo, the left value gives -39
        // in 8 bits.
        EXPECT_EQ(back.GetSample(0, 7), choice.bitsPerSample == 8 ? mixed >> 8 : mixed);
        ASSERT_EQ(back.Markers().Count(), 1) << "markers go with every copy";
        EXPECT_EQ(back.Markers().Records()[0].position, 1000u);
    }
}

TEST_F(SaveCopyTest, TheMarkerSwitchDecidesWhetherTheCueChunkIsWritten)
{
    // One choice that leaves the format alone and one that converts it, so the switch is tried on
    // both.
    for (const SaveChoice& choice : {SaveChoice{2, 16, SaveCoding::Pcm}, SaveChoice{1, 8, SaveCoding::Pcm}})
        for (bool markers : {true, false}) {
            // Both rounds use the same name: the copy without markers replaces one that had them,
            // and no cue chunk may be left over.
            const std::string path = dir / "marks.wav";
            ASSERT_TRUE(SaveConvertedCopy(sound, path, choice, markers));
            EXPECT_EQ(HasCueChunk(path), markers) << choice.channels << " channels";
        }
}

TEST_F(SaveCopyTest, ChunksTheSoundBroughtGoWithEveryWavCopy)
{
    sound.Kept().Begin("WAV", sound.GetFrameCount(), static_cast<uint32_t>(sound.GetRate()));
    // The body has zero bytes at its end, so it must be carried as counted bytes and not as text.
    sound.Kept().Keep({"bext", {'o', 'r', 'i', 'g', 'i', 'n', 0, 0}, ChunkPlace::BeforeData});
    for (const SaveChoice& choice : {SaveChoice{2, 16, SaveCoding::Pcm}, SaveChoice{1, 8, SaveCoding::Pcm}}) {
        const std::string path = dir / "kept.wav";
        // Markers are off here, which must not drop the kept chunks with them.
        ASSERT_TRUE(SaveConvertedCopy(sound, path, choice, false));
        const std::vector<uint8_t> bytes = ReadBytes(path);
        // Built from a range, the string keeps the zero bytes, and find() can look past them.
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("bext"), std::string::npos) << choice.channels;
        EXPECT_NE(text.find("origin"), std::string::npos) << choice.channels;
    }
}

TEST_F(SaveCopyTest, AuCopiesAreCodedAsChosen)
{
    VELAR_NEEDS_TOOL("soxi");
    struct Case {
        SaveChoice choice;
        // What soxi reports for the file. A 16-bit choice with muLaw or A-Law shows 8 bits, since
        // those laws store one byte per sample.
        const char* encoding;
        const char* bits;
    } cases[] = {{{2, 16, SaveCoding::Pcm}, "Signed Integer PCM", "16"},
                 {{1, 8, SaveCoding::Pcm}, "Signed Integer PCM", "8"},
                 {{2, 16, SaveCoding::MuLaw}, "u-law", "8"},
                 {{1, 16, SaveCoding::ALaw}, "A-law", "8"}};
    for (const Case& c : cases) {
        const std::string path = dir / "coded.au";
        ASSERT_TRUE(SaveConvertedCopy(sound, path, c.choice, false));
        EXPECT_EQ(RunCommand("soxi -e " + Quote(path)).output, std::string(c.encoding) + "\n");
        EXPECT_EQ(RunCommand("soxi -b " + Quote(path)).output, std::string(c.bits) + "\n");
        EXPECT_EQ(RunCommand("soxi -c " + Quote(path)).output, std::to_string(c.choice.channels) + "\n");
        ExpectUnchanged();
        // SetUp gives the sound no AU origin, so a value other than 0 could only come from the
        // save.
        EXPECT_EQ(sound.GetAuEncoding(), 0u) << "the choice is the copy's, not the sound's";
    }
}

TEST_F(SaveCopyTest, AFailedSaveLeavesTheSoundAndNoFile)
{
    MessageRecorder shown;
    for (const SaveChoice& choice : {SaveChoice{2, 16, SaveCoding::Pcm}, SaveChoice{1, 8, SaveCoding::Pcm}}) {
        // The missing folder makes the write fail, once with a plain copy and once with a
        // converted one.
        const std::string path = dir / "no such folder/copy.wav";
        EXPECT_FALSE(SaveConvertedCopy(sound, path, choice, true));
        ExpectUnchanged();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // This folder exists, so the ending alone is the reason for the refusal.
    EXPECT_FALSE(SaveConvertedCopy(sound, dir / "copy.mp3", SaveChoice{1, 8, SaveCoding::Pcm}, true));
    // One message for each of the three failed saves, in order, which the indexes below rely on.
    ASSERT_EQ(shown.messages.size(), 3u);
    EXPECT_NE(shown.messages[0].find("no such folder/copy.wav"), std::string::npos) << shown.messages[0];
    EXPECT_EQ(shown.messages[2], "Cannot save " + (dir / "copy.mp3") + ": the name must end in .wav, .au, .snd, .aiff, .aif or .aifc.");
    ExpectUnchanged();
}

TEST(SaveTexts, TheDialogSaysWhatASaveLoses)
{
    CWaveBuffer stereo16, fromMuLaw;
    MakeSound(stereo16);
    MakeSound(fromMuLaw);
    // Both sounds hold the same samples, so differences in the texts come from where the sound
    // came from.
    fromMuLaw.SetAuOrigin(0x2E736E64, CAuFile::kMuLaw);
    struct Case {
        const CWaveBuffer* sound;
        SoundFileType type;
        SaveChoice choice;
        const char* loss;
    } cases[] = {
        {&stereo16, SoundFileType::Wav, {2, 16, SaveCoding::Pcm}, ""},
        {&stereo16, SoundFileType::Aiff, {1, 16, SaveCoding::Pcm}, "The two channels are mixed into one."},
        {&stereo16, SoundFileType::Wav, {2, 8, SaveCoding::Pcm}, "The samples keep 8 of their 16 bits."},
        {&stereo16, SoundFileType::Au, {2, 16, SaveCoding::MuLaw}, "muLaw stores each sample in 8 bits, so the sound loses detail."},
        {&stereo16, SoundFileType::Au, {1, 8, SaveCoding::ALaw},
         "The two channels are mixed into one. The samples keep 8 of their 16 bits. A-Law stores each sample in 8 bits, so the sound loses detail."},
        // Coded by the law it came in, nothing more is lost.
        {&fromMuLaw, SoundFileType::Au, {2, 16, SaveCoding::MuLaw}, ""},
        {&fromMuLaw, SoundFileType::Au, {2, 16, SaveCoding::ALaw}, "A-Law stores each sample in 8 bits, so the sound loses detail."},
    };
    // An empty text means nothing is lost. Several losses are joined in a fixed order: channels,
    // depth, then the law.
    for (const Case& c : cases) EXPECT_EQ(SaveLossText(*c.sound, c.type, c.choice), c.loss);

    EXPECT_EQ(SaveFormatText("PCM", 44100, 16, 2), "PCM, 44, 100 Hz, 16-bit, Streo");
    EXPECT_EQ(SaveFormatText("muLaw", 8000, 8, 1), "muLaw, 8, 000 Hz, 8-bit, Mono");
    // What the writers do when nothing is chosen: μ-law for sounds from elsewhere, the law or depth they came in.
    EXPECT_EQ(DefaultSaveCoding(stereo16, SoundFileType::Au), SaveCoding::MuLaw);
    EXPECT_EQ(DefaultSaveCoding(stereo16, SoundFileType::Wav), SaveCoding::Pcm);
    CWaveBuffer linear;
    MakeSound(linear);
    linear.SetAuOrigin(0x2E736E64, CAuFile::kLinear16);
    // Same samples and file type as the muLaw case above. Only the linear origin changes the
    // answer.
    EXPECT_EQ(DefaultSaveCoding(linear, SoundFileType::Au), SaveCoding::Pcm);
    EXPECT_EQ(SaveCodingsFor(SoundFileType::Aiff), std::vector<SaveCoding>{SaveCoding::Pcm});
}

} // namespace
} // namespace velar::test
