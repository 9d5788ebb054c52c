// A first start in an empty settings folder: the shipped Options.ini and Display.ini are
// copied in, and with them the editor keeps the user's work (markers saved, undo steps kept).
#include <QMdiArea>
#include <filesystem>
#include <gtest/gtest.h>

#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "settings/ShippedSettings.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/MainFrame.h"
#include "ui/view/SoundView.h"

namespace velar::test {
namespace {

class FirstStartTest : public EditorTest {
protected:
    void SetUp() override
    {
        // No settings of the user's own at all.
        std::filesystem::remove(settings.File("Options.ini"));
        path = files / "take.wav";
        WriteWav(path, 1, 8000, 8000, "int(12000 * math.sin(f / 9.0))");
    }
    std::string path;
};

TEST_F(FirstStartTest, TheShippedFilesAreCopiedAndDroppedMarkersAndUndoStepsAreKept)
{
    Start({QString::fromStdString(path)});
    for (const char* name : kShippedSettingsFiles)
        EXPECT_EQ(ReadText(settings.File(name)), ReadText(DataFolder() + "/" + name)) << name;

    CSoundView* view = Child()->GetView();
    view->SetCursor(2000);
    Command(ID_EDIT_DROP_MARKER);
    Command(ID_FILE_SAVE);
    ASSERT_FALSE(Child()->GetDocument().IsModified());
    Restart({QString::fromStdString(path)});
    CSoundDoc& doc = Child()->GetDocument();
    ASSERT_EQ(doc.Sound().Markers().Count(), 1) << "the marker was written with the sound";
    EXPECT_EQ(doc.Sound().Markers().Records()[0].position, 2000u);

    const std::vector<uint8_t> before(doc.Sound().GetData(), doc.Sound().GetData() + doc.Sound().GetDataSize());
    {
        // An edit as every effect makes it: over a range, samples written in place.
        CEditScope edit(doc, "Copy Sample", 100, 5000);
        for (int f = 100; f < 5000; ++f) edit.Sound().SetSample(0, f, 0);
        edit.SamplesWritten(100);
    }
    ASSERT_EQ(doc.Sound().GetSample(0, 200), 0);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(std::vector<uint8_t>(doc.Sound().GetData(), doc.Sound().GetData() + doc.Sound().GetDataSize()), before)
        << "undo brings the sound back";
    EXPECT_NE(doc.Sound().GetOwnerView(), nullptr);
    EXPECT_EQ(doc.Switches().playScrolling, 1) << "the play cursor follows";
}

TEST_F(FirstStartTest, AFolderWithSettingsOfItsOwnKeepsThemByteForByte)
{
    const std::string own = "; mine\n[__SOUND_GENERAL_OPTIONS]\nSAVE UNDO REDO INFOMATION=0\n";
    WriteBytes(settings.File("Options.ini"), std::vector<uint8_t>(own.begin(), own.end()));
    Start({QString::fromStdString(path)});
    EXPECT_EQ(ReadText(settings.File("Options.ini")), own);
    EXPECT_EQ(ReadText(settings.File("Display.ini")), ReadText(DataFolder() + "/Display.ini")) << "the missing one is copied";
    EXPECT_EQ(Child()->GetDocument().Switches().keepUndoSteps, 0);
}

} // namespace
} // namespace velar::test
