// Where the keyboard goes when a modal dialog of the editor closes: back into the window the
// command came from, so that its keys (Ctrl+S, Ctrl+Z, the Alt menus) work at once. The effect
// dialogs and their progress windows are checked in EffectDialogsTest, the 3D dialogs in
// tests/ui/scene.
#include <QDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "tests/ui/EditFixture.h"

namespace velar::test {
namespace {

class DialogFocusTest : public ClipEditTest {};

TEST_F(DialogFocusTest, EveryModalDialogGivesTheKeyboardBackToTheSoundsWindow)
{
    ASSERT_NE(OpenSound(2, 16, 44100, 5000), nullptr);
    CWaveBuffer wave;
    MakeWave(wave, 2, 16, 44100, 300, [](int f, int c) { return f * 3 - c; });
    OfferWave(wave);
    // A second window on the sound, which the commands come from.
    CChildFrame* first = Child();
    Command(ID_WINDOW_NEW);
    CChildFrame* window = Child();
    ASSERT_NE(window, first);

    const auto reject = [](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
        dialog->reject();
    };
    const struct {
        const char* what;
        int command;
        int selStart, selEnd;
        ModalDriver::Answer answer;
    } cases[] = {
        {"File > New", ID_FILE_NEW, 0, 0, reject},
        {"File > Open", ID_FILE_OPEN, 0, 0, reject},
        {"File > Save As", ID_FILE_SAVE_AS, 0, 0, reject},
        {"File > Properties", ID_FILE_PROPERTIES, 0, 0, reject},
        {"Sample database", ID_SAMPLE_DATABASE, 0, 0, reject},
        {"Preferences", ID_PREFERENCES, 0, 0, reject},
        {"About", ID_APP_ABOUT, 0, 0, reject},
        {"Go to cursor", ID_GOTO_CURSOR, 0, 0, reject},
        {"User zoom", ID_ZOOM_USER_DEFINE, 0, 0, reject},
        {"Add marker", ID_MARKER_ADD, 0, 0, reject},
        {"Clipboard contents", ID_VIEW_CLIPBOARD, 0, 0, reject},
        {"Mix", ID_EDIT_MIX, 0, 0, reject},
        {"Crossfade mix", ID_EDIT_CROSSFADE_MIX, 0, 0, reject},
        {"Paste replicate", ID_EDIT_PASTE_REPLICATE, 0, 0, reject},
        {"a message: the block is too small", ID_EDIT_PASTE_BLOCK_COPY, 100, 120, ModalDriver::Press(QMessageBox::Ok)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->GetView()->SetSelection(c.selStart, c.selEnd);
        const int handled = modal.Handled();
        modal.Expect(c.answer);
        Command(c.command);
        ASSERT_EQ(modal.Handled(), handled + 1) << "the dialog opened";
        EXPECT_TRUE(FocusComesTo(window->GetView())) << FocusWidgetName();
    }
}

} // namespace
} // namespace velar::test
