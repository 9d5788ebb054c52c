// What the editor says about files it opens by conversion, saves that leave something out, and
// Save Regions.
#include <QAction>
#include <QFileDialog>
#include <gtest/gtest.h>

#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/DocCommands.h"
#include "ui/app/MainFrame.h"
#include "ui/files/RegionCommands.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

// Writes small WAV files, some of them 24-bit or truncated, opens them and compares the notice in
// the child window's message text and tooltip word for word. The last test follows the same
// message line through a save to AU and a save of regions. A plain 16-bit file that is complete
// serves as the counterpart that must produce no notice.
class FormatNoticesTest : public EditorTest {};

// A 24-bit stereo WAV written by Python's wave module.
void Write24(const std::string& path)
{
    // Packs each value as a 4-byte little-endian integer and keeps the low three bytes; the values
    // fit in 24 bits, so the dropped byte is only sign extension. The "* 2" repeats the sample for
    // the second channel, which makes 6 bytes a frame and 4800 bytes of data.
    const ToolResult r = RunPython(R"(
import sys, wave, struct
w = wave.open(sys.argv[1], 'wb')
w.setnchannels(2); w.setsampwidth(3); w.setframerate(8000)
w.writeframes(b''.join(struct.pack('<i', (f * 4099) % 8000000 - 4000000)[:3] * 2 for f in range(800)))
w.close()
)",
                                   {path});
    // On failure this returns from the helper alone; the calling test goes on.
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

} // namespace

TEST_F(FormatNoticesTest, AConvertedFileSaysOnceWhatItWas)
{
    Start();
    const std::string wide = files / "wide.wav", plain = files / "plain.wav";
    Write24(wide);
    WriteWav(plain, 2, 8000, 800, "f");
    // The plain file is opened first, so the empty tooltip is read before any notice has been
    // given.
    ASSERT_NE(App().OpenDocumentFile(QString::fromStdString(plain)), nullptr);
    Settle();
    EXPECT_TRUE(Child()->toolTip().isEmpty()) << "nothing to say of a 16-bit file";
    ASSERT_NE(App().OpenDocumentFile(QString::fromStdString(wide)), nullptr);
    Settle();
    const QString notice = "24-bit PCM WAV opened as 16-bit; saving writes 16-bit.";
    EXPECT_EQ(Child()->MessageText(), notice);
    EXPECT_EQ(Child()->toolTip(), notice);
    // The sound in memory already has the depth that the notice announces for saving.
    EXPECT_EQ(Child()->GetDocument().Sound().GetBitsPerSample(), 16);
}

TEST_F(FormatNoticesTest, AFileCutShortOpensWithTheFramesItHoldsAndSaysOnceHowManyAreMissing)
{
    Start();
    const std::string plain = files / "plain.wav", wide = files / "wide.wav";
    WriteWav(plain, 1, 8000, 8000, "f % 1000");
    auto bytes = ReadBytes(plain);
    // A 44-byte header and 8000 frames of 2 bytes. The cut below counts from these numbers, so
    // they are checked first.
    ASSERT_EQ(bytes.size(), 44u + 16000u);
    // Just the tail goes; the header still promises 8000 frames. The odd last byte is no whole
    // frame and must not be counted, hence 2000 and not 2001.
    bytes.resize(44 + 2 * 2000 + 1); // 2000 frames and half of one
    WriteBytes(plain, bytes);
    Write24(wide);
    bytes = ReadBytes(wide);
    bytes.resize(bytes.size() - 6 * 600); // 200 of its 800 frames
    WriteBytes(wide, bytes);
    struct Case {
        std::string path;
        int frames;
        std::string notice;
    };
    // 2000 frames at 8000 Hz last 0.250 s and 200 last 0.025 s. The wide file has two things to
    // report, and both go into one text, the conversion first.
    for (const Case& c : {Case{plain, 2000, "Cut short: the file holds 2000 of its 8000 frames (00:00:00.250); 6000 are missing."},
                          Case{wide, 200,
                               "24-bit PCM WAV opened as 16-bit; saving writes 16-bit. Cut short: the file holds 200 of its 800 frames "
                               "(00:00:00.025); 600 are missing."}}) {
        SCOPED_TRACE(c.path);
        CSoundDoc* doc = App().OpenDocumentFile(QString::fromStdString(c.path));
        ASSERT_NE(doc, nullptr);
        Settle();
        EXPECT_EQ(doc->Sound().GetFrameCount(), c.frames) << "no silence is made up for what the file lacks";
        EXPECT_EQ(Child()->MessageText().toStdString(), c.notice);
        EXPECT_EQ(Child()->toolTip().toStdString(), c.notice);
        // Neither the conversion nor the missing frames count as a change by the user.
        EXPECT_FALSE(doc->Sound().IsModified());
    }
}

TEST_F(FormatNoticesTest, SavesAndRegionsReportOnTheStatusLine)
{
    Start();
    const std::string path = files / "marked.wav";
    WriteWav(path, 1, 8000, 1000, "f * 30");
    CSoundDoc* doc = App().OpenDocumentFile(QString::fromStdString(path));
    ASSERT_NE(doc, nullptr);
    Settle();
    // The action's enabled state is brought up to date by hand before it is read, here and again
    // after the markers are added.
    Frame().Commands().UpdateStates();
    EXPECT_FALSE(Frame().Commands().Action(ID_FILE_SAVE_REGIONS)->isEnabled()) << "no markers yet";
    doc->Sound().AddMarker(300, "intro", 0);
    doc->Sound().AddMarker(700, "end", 0);
    Frame().Commands().UpdateStates();
    EXPECT_TRUE(Frame().Commands().Action(ID_FILE_SAVE_REGIONS)->isEnabled());

    // With marker saving on, the AU save has something to leave out, which is what the notice
    // reports.
    doc->Switches().saveMarkers = 1;
    // The target path is a temporary, so the callback keeps its own copy.
    modal.Expect([target = files / "copy.au"](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        TypeFileName(*dialog, QString::fromStdString(target));
        // accept() is protected in QFileDialog but public in QDialog, hence the cast.
        static_cast<QDialog*>(dialog)->accept();
    });
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(Child()->MessageText(), "AU files have no place for markers: the 2 markers were not saved.");
    CRegionCommands regions(*Child());
    // Two markers split the sound into three regions. %d becomes the region's number and %s its
    // name: "start" for the stretch before the first marker, then the marker names "intro" and
    // "end".
    ASSERT_TRUE(regions.SaveRegionsTo(QString::fromStdString(files / "part-%d-%s.aiff")));
    EXPECT_EQ(Child()->MessageText(), "Saved 3 regions: part-1-start.aiff … part-3-end.aiff");
    for (const char* name : {"part-1-start.aiff", "part-2-intro.aiff", "part-3-end.aiff"}) {
        CWaveBuffer part;
        EXPECT_TRUE(ReadSoundFile(files / name, part)) << name;
    }
    // The placeholders go in front of the extension, so the proposal keeps the folder and the file
    // type.
    EXPECT_EQ(CRegionCommands::ProposedPattern("/music/song.aiff"), "/music/song-%02d-%s.aiff");

    // Created after the successful save, so the refusal below must be the only message it holds.
    MessageRecorder messages;
    // Without %d the pattern is refused with a message instead of files being written.
    EXPECT_FALSE(regions.SaveRegionsTo("no-number-%s.wav"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("needs %d"), std::string::npos) << messages.messages[0];
}

} // namespace velar::test
