// Opening and saving documents: the reader and writer chosen by the last dot of the file
// name, quiet failures for what cannot be opened, and the name rules of Save As.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "document/SoundDoc.h"
#include "document/UndoManager.h"
#include "tests/docmodel/DocFixtures.h"
#include "tests/support/SmallFileSystem.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

// Drives CSoundDoc through real files in a temporary folder: it opens them, saves them under other
// names and reads them back. Each open or save under test has a fresh document or a fresh
// MessageRecorder, so the messages counted belong to that call alone. Python and sox write the
// input files, which keeps the readers from being checked only against the editor's own writers.
// Failures are checked for their exact text, for the modified mark and for what is left on disk.
struct ExtensionCase {
    const char* path;
    const char* extension;
};

class DocumentExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(DocumentExtensionTest, TakesTheTextFromTheLastDotOfTheFileName)
{
    // The result keeps its dot and is in upper case, so ".Aif" and ".AIF" choose the same reader.
    // A dot in a folder name does not count: "/x/a.b/noext" has no extension.
    EXPECT_EQ(DocumentExtension(GetParam().path), GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(Names, DocumentExtensionTest,
                         ::testing::Values(ExtensionCase{"/x/a.b/take.1.wav", ".WAV"}, ExtensionCase{"/x/a.b/noext", ""},
                                           ExtensionCase{"song.Aif", ".AIF"}, ExtensionCase{"/music.d/Song.AIFF", ".AIFF"},
                                           ExtensionCase{"relative/clip.snd", ".SND"}, ExtensionCase{"plain", ""}));

class DocumentFilesTest : public ::testing::Test {
protected:
    // Holds the options file that OpenAndMaximize below writes and the document then reads.
    SettingsHome home;
    TempDir dir;
};

TEST_F(DocumentFilesTest, OpensAWavFileInADottedFolderByItsLastDot)
{
    // A search for the first dot would find ".b/take.1.wav" here, and one that stopped at the
    // first dot of the file name ".1.wav".
    std::filesystem::create_directory(dir / "a.b");
    const std::string path = dir / "a.b/take.1.wav";
    // Frame 500 of channel 0 is 500 · 97 = 48500, which reads as 48500 - 65536 = -17036 in signed
    // 16 bits. The late frames thus also check the sign.
    WriteRampWav(path, 2, 16, 22050, 1000);
    CSoundDoc doc;
    MessageRecorder messages;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(doc.Sound().GetFrameCount(), 1000);
    EXPECT_EQ(doc.Sound().GetChannels(), 2);
    EXPECT_EQ(doc.Sound().GetRate(), 22050);
    // The ramp as Python wrote it: (f·97 + c·4001) mod 65536, read as signed 16-bit.
    for (int f : {0, 1, 500, 999})
        for (int c : {0, 1}) EXPECT_EQ(doc.Sound().GetSample(c, f), static_cast<int16_t>((f * 97 + c * 4001) % 65536));
    EXPECT_FALSE(doc.IsModified());
    // Opening also fills the peak summary; no separate call is needed before a view can use it.
    EXPECT_GT(doc.Sound().Peaks().GetStoredCount(), 0);
}

// Two names are needed because sox picks the format it writes from the extension, while the test
// wants to choose the spelling that the document sees.
struct SoxCase {
    const char* name;    // file to make with sox
    const char* openAs;  // the name the document opens
};

class DocumentPeerFormatTest : public DocumentFilesTest, public ::testing::WithParamInterface<SoxCase> {};

TEST_P(DocumentPeerFormatTest, OpensWhatSoxWroteWithTheReaderOfItsExtension)
{
    VELAR_NEEDS_TOOL("sox");
    const std::string made = dir / GetParam().name;
    // The qualifier is needed: inside a test body a plain Run would find the private member Run of
    // ::testing::Test before the helper.
    ASSERT_EQ(test::Run("sox -n -r 11025 -c 1 -b 16 " + Quote(made) + " synth 0.2 sine 440").exitCode, 0);
    const std::string path = dir / GetParam().openAs;
    std::filesystem::rename(made, path);
    CSoundDoc doc;
    MessageRecorder messages;
    ASSERT_TRUE(doc.OnOpenDocument(path)) << path;
    // 0.2 s at 11025 Hz is 2205 frames.
    EXPECT_EQ(doc.Sound().GetFrameCount(), 2205);
    EXPECT_EQ(doc.Sound().GetRate(), 11025);
    EXPECT_TRUE(messages.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Extensions, DocumentPeerFormatTest,
                         ::testing::Values(SoxCase{"a.aif", "song.Aif"}, SoxCase{"b.aiff", "song.AIFF"},
                                           SoxCase{"c.au", "tone.au"}, SoxCase{"d.au", "tone.SND"},
                                           SoxCase{"e.wav", "mixed.Wav"}));

// The document says nothing of these: the editor then shows "Cannot open <file> as a sound."
TEST_F(DocumentFilesTest, OtherExtensionsAndAWavWithoutAFrameSizeAreRefusedWithoutAMessage)
{
    const std::string wav = dir / "good.wav";
    // The two copies below hold the bytes of a good WAV, so their refusal can only come from their
    // names.
    WriteRampWav(wav, 1, 8, 8000, 100);
    const std::string mp3 = dir / "song.mp3";
    std::filesystem::copy_file(wav, mp3);
    const std::string bare = dir / "noextension";
    std::filesystem::copy_file(wav, bare);
    // Block align 0: no frame size, so the header is refused before its codec is looked at.
    const std::string noFrame = dir / "no-frame.wav";
    // One channel of 4 bits gives 1 · 4 / 8 = 0 bytes a frame in whole numbers. The 64 bytes of
    // data are there so that the frame size is what the refusal is about, not an empty sound.
    WriteBytes(noFrame, RiffWave(Bytes().ChunkLE("fmt ", PcmFormat(1, 4, 8000)).ChunkLE("data", Bytes().Zeros(64))));
    struct Case {
        std::string path;
        const char* error; // the sound's own, which no one shows
    };
    for (const Case& c : {Case{mp3, ""}, Case{bare, ""}, Case{noFrame, "Wave Format Read Failure."}}) {
        CSoundDoc doc;
        MessageRecorder messages;
        EXPECT_FALSE(doc.OnOpenDocument(c.path)) << c.path;
        EXPECT_EQ(messages.messages, std::vector<std::string>{}) << c.path;
        EXPECT_EQ(doc.Sound().GetError(), c.error) << c.path;
    }
}

// The editor shows this message alone, and opens no window.
TEST_F(DocumentFilesTest, ACompressedWavIsRefusedWithAMessageNamingItsCodec)
{
    VELAR_NEEDS_TOOL("sox");
    struct Case {
        const char* encoding; // sox's name
        const char* message;
    };
    // The encoding serves both as sox's option and as the file name, so the two files do not
    // overwrite each other.
    for (const Case& c : {Case{"ima-adpcm", "Unsupported WAV format: IMA ADPCM."}, Case{"ms-adpcm", "Unsupported WAV format: Microsoft ADPCM."}}) {
        const std::string path = dir / (std::string(c.encoding) + ".wav");
        const ToolResult made = test::Run("sox -n -r 8000 -c 1 -e " + std::string(c.encoding) + " " + Quote(path) + " synth 0.2 sine 440");
        ASSERT_EQ(made.exitCode, 0) << made.output;
        CSoundDoc doc;
        MessageRecorder messages;
        EXPECT_FALSE(doc.OnOpenDocument(path)) << c.encoding;
        // Compares the whole list, so a second, general message after the one that names the codec
        // would fail too.
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message}) << c.encoding;
        EXPECT_EQ(doc.Sound().GetFrameCount(), 0) << c.encoding;
    }
}

TEST_F(DocumentFilesTest, AFileThatCannotBeReadIsReported)
{
    // The folder's own path is reported like the missing file, whereas a readable file with an
    // unknown extension, as in the test above, fails without a message.
    for (const std::string& path : {dir / "missing.wav", dir.Path()}) {
        CSoundDoc doc;
        MessageRecorder messages;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(messages.messages.size(), 1u) << path;
        EXPECT_NE(messages.messages[0].find(path), std::string::npos);
    }
}

// The editor says why a file did not open, in the system's words, as the command line does.
TEST_F(DocumentFilesTest, AnOpenFailureSaysTheSystemsReason)
{
    std::filesystem::create_directory(dir / "folder.wav");
    // A plain blocking open of a FIFO waits for a writer, and none comes here. The document has to
    // find out what the path is without waiting, or the test would hang.
    ASSERT_EQ(mkfifo((dir / "fifo.wav").c_str(), 0644), 0);
    const std::string locked = dir / "locked.wav";
    WriteRampWav(locked, 1, 16, 8000, 10);
    // The file is written first and locked afterwards, since Python could not write it once the
    // permissions are gone.
    chmod(locked.c_str(), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {dir / "demo.wav", "No such file or directory"},
        {dir / "no/such/folder/demo.aiff", "No such file or directory"},
        {dir / "folder.wav", "Is a directory"},
        {dir / "fifo.wav", "Not a regular file"},
    };
    // Root reads whatever the permissions say.
    if (geteuid() != 0) cases.push_back({locked, "Permission denied"});
    for (const Case& c : cases) {
        CSoundDoc doc;
        MessageRecorder messages;
        EXPECT_FALSE(doc.OnOpenDocument(c.path));
        ASSERT_EQ(messages.messages.size(), 1u) << c.path;
        // The full text is compared, path and punctuation included, so a change of wording has to
        // be made here as well.
        EXPECT_EQ(messages.messages[0], "Cannot open the file " + c.path + ". (" + c.reason + ")");
    }
}

// The same for a save, in every format the editor writes: a missing folder, a read-only one
// and a full disk; the sound stays modified and nothing of the save is left.
TEST_F(DocumentFilesTest, ASaveFailureSaysTheSystemsReason)
{
    const std::string source = dir / "source.wav";
    WriteRampWav(source, 2, 16, 8000, 40000); // 160 kB, more than the small disk holds
    CSoundDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(source));
    // The mark is set by hand because opening leaves it clear; the loop below then sees whether a
    // failed save drops it.
    doc.SetSoundModified(true);

    struct Case {
        std::string folder, failure;
    };
    std::vector<Case> cases = {{dir / "no/such/folder", "File Open Failure. (No such file or directory)"}};
    // Read-only: a read-only file system for root, whom permissions do not stop.
    const std::string locked = dir / "readonly";
    // 256k leaves room for the 160 kB sound, so a failure in this folder comes from the read-only
    // state and not from lack of space.
    SmallFileSystem readOnly(locked, "size=256k");
    if (readOnly.Mounted() && readOnly.MakeReadOnly()) {
        cases.push_back({locked, "File Open Failure. (Read-only file system)"});
    } else if (geteuid() != 0) {
        // 0555 takes away creating files but keeps listing, which the is_empty check below needs.
        chmod(locked.c_str(), 0555);
        cases.push_back({locked, "File Open Failure. (Permission denied)"});
    }
    const std::string small = dir / "small";
    // 64k is 65536 bytes. Even an .au file with one byte a sample needs 40000 · 2 = 80000, so all
    // three formats run out of space while writing their data.
    SmallFileSystem full(small, "size=64k");
    if (full.Mounted()) cases.push_back({small, "Write Data Failure. (No space left on device)"});

    // One document goes through all the failures, so each save also starts from whatever the
    // failed one before it left behind.
    for (const Case& c : cases)
        for (const char* name : {"x.wav", "x.aiff", "x.au"}) {
            const std::string path = c.folder + "/" + name;
            MessageRecorder messages;
            EXPECT_FALSE(doc.OnSaveDocument(path)) << path;
            ASSERT_EQ(messages.messages.size(), 1u) << path;
            EXPECT_EQ(messages.messages[0], "Cannot save " + path + ".\n" + c.failure);
            EXPECT_TRUE(doc.IsModified());
            // The first half is for the missing folder, which has nothing to list. In the others
            // even a temporary file under another name would be found.
            EXPECT_TRUE(!std::filesystem::exists(c.folder) || std::filesystem::is_empty(c.folder)) << path;
        }
    chmod(locked.c_str(), 0755);
    // Comes after the loop so that the cases that could be set up have been checked. A failure
    // among them still counts as a failure; the skip only keeps a shortened run from looking like
    // a full one.
    if (cases.size() < 3) GTEST_SKIP() << "the read-only and full-disk cases need root and a mountable tmpfs (" << cases.size() << " of 3 ran)";
}

struct NewCase {
    int channels, bits, rate;
};

class DocumentNewTest : public ::testing::TestWithParam<NewCase> {
protected:
    SettingsHome home;
};

TEST_P(DocumentNewTest, MakesAnEmptySoundOfTheChosenFormat)
{
    const NewCase& c = GetParam();
    CSoundDoc doc;
    NewSoundFormat format{c.channels, c.bits, c.rate};
    // The format is passed by pointer and must be filled in before the call.
    ASSERT_TRUE(doc.OnNewDocument(&format));
    const CDocSound& s = doc.Sound();
    EXPECT_EQ(s.GetChannels(), c.channels);
    EXPECT_EQ(s.GetBitsPerSample(), c.bits);
    EXPECT_EQ(s.GetRate(), c.rate);
    // For two channels of 16 bits at 48000 Hz this is 4 bytes a frame and 192000 bytes a second.
    EXPECT_EQ(s.GetBlockAlign(), c.channels * c.bits / 8);
    EXPECT_EQ(s.GetAvgBytesPerSec(), c.rate * c.channels * c.bits / 8);
    EXPECT_EQ(s.GetFrameCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    // A sound without frames still has one peak block, so code that walks the summary must not
    // take the block count as a sign that there are samples.
    EXPECT_EQ(s.Peaks().GetBlockCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, DocumentNewTest,
                         ::testing::Values(NewCase{1, 8, 44100}, NewCase{2, 16, 48000}, NewCase{1, 16, 6000},
                                           NewCase{2, 8, 60000}, NewCase{2, 16, 11025}));

TEST_F(DocumentFilesTest, SaveWritesEveryFormatThatReadsBack)
{
    struct Target {
        const char* name;
        bool exact; // AU files of sounds from elsewhere are written in μ-law
    };
    const std::string source = dir / "source.wav";
    WriteRampWav(source, 2, 16, 16000, 3000);
    CSoundDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(source));
    doc.Sound().SetSample(0, 10, -1234);
    // Each round starts with the mark set, here and again at the end of the loop, so that the
    // check after the save shows the save clearing it.
    doc.SetSoundModified(true);
    for (const Target t : {Target{"out.wav", true}, Target{"out.aiff", true}, Target{"out.AIF", true}, Target{"out.au", false},
                           Target{"out.snd", false}}) {
        const char* name = t.name;
        const std::string path = dir / name;
        MessageRecorder messages;
        ASSERT_TRUE(doc.OnSaveDocument(path)) << name;
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_FALSE(doc.IsModified());
        CSoundDoc back;
        // The copy is opened by its name, so the extension has to lead the writer and the reader
        // to the same format.
        ASSERT_TRUE(back.OnOpenDocument(path)) << name;
        ASSERT_EQ(back.Sound().GetFrameCount(), 3000) << name;
        ASSERT_EQ(back.Sound().GetChannels(), 2);
        for (int f = 0; f < 3000; f += 7)
            for (int c : {0, 1}) {
                const int want = doc.Sound().GetSample(c, f);
                // The steps of μ-law widen with the level, and the tolerance follows: a sample of
                // 8000 may be off by 500 + 8 = 508. The fixed 8 is what is left for quiet samples,
                // where want / 16 is 0.
                const int tolerance = t.exact ? 0 : std::abs(want) / 16 + 8;
                ASSERT_NEAR(back.Sound().GetSample(c, f), want, tolerance) << name << " frame " << f;
            }
        doc.SetSoundModified(true);
    }
}

TEST_F(DocumentFilesTest, AFailedSaveIsShownAndKeepsTheModifiedMark)
{
    const std::string source = dir / "source.wav";
    WriteRampWav(source, 1, 16, 8000, 100);
    CSoundDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(source));
    doc.SetSoundModified(true);
    // One path has an extension that no writer takes, the other a good extension in a folder that
    // does not exist.
    for (const std::string& path : {dir / "song.mp3", dir / "no/such/folder/x.wav"}) {
        MessageRecorder messages;
        EXPECT_FALSE(doc.OnSaveDocument(path)) << path;
        ASSERT_EQ(messages.messages.size(), 1u) << path;
        EXPECT_NE(messages.messages[0].find(path), std::string::npos);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(DocumentFilesTest, SaveAsAppendsWavAndWritesAConvertedCopyLeavingTheSoundAlone)
{
    const std::string source = dir / "stereo.wav";
    WriteRampWav(source, 2, 16, 22050, 400);
    CSoundDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(source));
    doc.SetPathName(source);
    doc.Switches().keepUndoSteps = 1;
    // Leaves one undo record, so the count checked below shows whether writing the copy added or
    // dropped any.
    RecordUndoStep(doc.Undo(), doc.Sound(), true);
    doc.SetSoundModified(true);
    // The bytes are copied out because the conversion to mono and 8 bits must not touch the sound
    // in memory; comparing with the live buffer would prove nothing.
    const std::vector<uint8_t> before(doc.Sound().GetData(), doc.Sound().GetData() + doc.Sound().GetDataSize());
    const int left = doc.Sound().GetSample(0, 100), right = doc.Sound().GetSample(1, 100);

    // The name has no extension, so ".WAV" is appended in upper case, and the load below needs
    // that spelling on a file system that tells case apart.
    ASSERT_TRUE(doc.SaveAs(dir / "copy", SaveChoice{1, 8, SaveCoding::Pcm}, false));
    // The document is the sound it was: the next Save must not write a mono 8-bit sound over
    // the original.
    EXPECT_EQ(doc.GetTitle(), "stereo.wav");
    EXPECT_EQ(doc.GetPathName(), source);
    EXPECT_EQ(doc.Sound().GetPathName(), source);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Undo().GetRecordCount(), 1);
    ASSERT_EQ(doc.Sound().GetChannels(), 2);
    ASSERT_EQ(doc.Sound().GetBitsPerSample(), 16);
    EXPECT_EQ(std::vector<uint8_t>(doc.Sound().GetData(), doc.Sound().GetData() + doc.Sound().GetDataSize()), before);

    CWaveBuffer back;
    ASSERT_TRUE(back.Load(dir / "copy.WAV"));
    EXPECT_EQ(back.GetChannels(), 1);
    EXPECT_EQ(back.GetBitsPerSample(), 8);
    EXPECT_EQ(back.GetFrameCount(), 400);
    // The channels are averaged first and then cut to 8 bits. Frame 100 holds 100 · 97 = 9700 and
    // 9700 + 4001 = 13701; their mean in whole numbers is 11700, and 11700 >> 8 is 45.
    EXPECT_EQ(back.GetSample(0, 100), ((left + right) / 2) >> 8);
}

TEST_F(DocumentFilesTest, SaveAsKeepsAnExtensionThatIsGiven)
{
    const std::string source = dir / "mono.wav";
    WriteRampWav(source, 1, 16, 8000, 50);
    CSoundDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(source));
    ASSERT_TRUE(doc.SaveAs(dir / "named.au", SaveChoice{1, 16, SaveCoding::Pcm}, false));
    EXPECT_TRUE(std::filesystem::exists(dir / "named.au"));
    // Appending without looking at the given name would have made this file.
    EXPECT_FALSE(std::filesystem::exists(dir / "named.au.WAV"));
}

TEST_F(DocumentFilesTest, OpenAndMaximizeAsksTheFirstViewToMaximize)
{
    const std::string source = dir / "mono.wav";
    WriteRampWav(source, 1, 8, 8000, 50);
    for (int on : {0, 1}) {
        // Written before the document is made and opened, so the option is in place whenever the
        // document reads it.
        ProfileFile(home.Options()).WriteInt("__SOUND_GENERAL_OPTIONS", "OPEN AND MAXIMIZE", on);
        CSoundDoc doc;
        SelectionView view;
        // The view must be attached before the open, because the request to maximize goes out
        // during that call.
        doc.AddView(&view);
        ASSERT_TRUE(doc.OnOpenDocument(source));
        // Compares the count of calls with the option: none for 0 and exactly one for 1.
        EXPECT_EQ(view.maximized, on);
    }
}

} // namespace
} // namespace velar::test
