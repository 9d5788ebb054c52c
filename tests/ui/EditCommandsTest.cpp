// The Edit menu of a sound window on the clipboard, as the user works it: every command of
// the table below on a sound with markers, its bytes checked against bytes spliced here from
// the sound and the clipboard wave (mixes computed in double precision), the selection,
// cursor and markers after it, its undo label, and an Undo that brings everything back.
#include <QAbstractButton>
#include <QDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "document/EditScope.h"
#include "document/MixLevels.h"
#include "document/UndoManager.h"
#include "tests/ui/EditFixture.h"
#include "ui/dialogs/UpDownControl.h"
#include "ui/edit/CrossfadeDialog.h"
#include "ui/edit/LevelSlider.h"
#include "ui/edit/MixDialog.h"
#include "ui/edit/PasteReplicateDialog.h"
#include "ui/edit/ViewEditCommands.h"

namespace velar::test {
namespace {

using Bytes16 = std::vector<uint8_t>;
// Sends each Edit command of a table to a sound window and compares the result with bytes put
// together here by plain vector operations, so that the program's editing code is not checked
// against itself. A case supplies the selection, the cursor, the clipboard length and the dialog's
// answer, and the state expected afterwards; one Undo must then restore the bytes saved before the
// command. The splicing helpers count in frames of kAlign bytes and therefore fit only 16-bit
// stereo. The single tests after the table cover the clipboard image, the enable rules, the
// questions about other formats, and commands that refuse and must leave sound and undo store
// untouched.
constexpr int kAlign = 4; // 16-bit stereo
// Table positions must stay within this length. Only MixPastTheEnd goes beyond it, from frame 1900
// with a clip of 300.
constexpr int kFrames = 2000;
// In ascending order, with markers before, on both edges of and behind the selection 100 to 200
// that many cases use, so that a wrong rule at an edge shows.
const std::vector<int> kMarkers = {50, 100, 200, 300, 500};

// A rising ramp in which the right channel is one above the left: frame 2 is 1006 and 1007. A
// shift by a frame or swapped channels therefore changes the bytes.
int Clip(int f, int c) { return 1000 + 3 * f + c; }

// Removes the frames from `from` up to but not including `to`: 100 to 200 drops bytes 400 to 799.
// The vector is taken by value, so the caller's bytes stay as they were.
Bytes16 Erase(Bytes16 v, int from, int to)
{
    v.erase(v.begin() + from * kAlign, v.begin() + to * kAlign);
    return v;
}
Bytes16 InsertAt(Bytes16 v, int frame, const Bytes16& clip, int times = 1)
{
    // The copies go in one behind the other: 100 frames are 400 bytes, so three copies at frame
    // 1000 start at bytes 4000, 4400 and 4800.
    for (int k = 0; k < times; ++k) v.insert(v.begin() + frame * kAlign + k * static_cast<long>(clip.size()), clip.begin(), clip.end());
    return v;
}
Bytes16 Overwrite(Bytes16 v, int frame, const Bytes16& clip, int frames)
{
    // Writes in place and keeps the length. The caller must see to it that the clip holds `frames`
    // frames and that they end within the sound, as nothing is checked here.
    std::copy_n(clip.begin(), frames * kAlign, v.begin() + frame * kAlign);
    return v;
}
// `i` counts samples, so the right channel of frame f is 2 * f + 1. The low byte comes first, and
// the cast to int16_t brings back the sign: FF FF becomes -1.
int Sample(const Bytes16& v, long i) { return static_cast<int16_t>(v[2 * i] | (v[2 * i + 1] << 8)); }

// The mix rules sample by sample (see the core's tests for the 8-bit and ramp cases).
Bytes16 Mixed(const Bytes16& sound, const Bytes16& clip, int start, int length, double cs, double ce, double ds, double de, double destSpan)
{
    // From here on everything is counted in samples, two for each frame. MixPastTheEnd has old =
    // 4000, clipN = 600 and first = 3800.
    const long old = static_cast<long>(sound.size()) / 2, clipN = static_cast<long>(clip.size()) / 2, first = 2L * start;
    // The mix ends with the requested length, or earlier where both the sound and the clip have
    // run out. MixPastTheEnd gives min(600, max(200, 600)) = 600 samples, so the sound grows by
    // 400 samples, or 200 frames.
    const long n = std::min<long>(2L * length, std::max(old - first, clipN));
    Bytes16 out = sound;
    // Taking the larger of both keeps the tail of a sound that is longer than the mixed part; the
    // vector never shrinks.
    out.resize(2 * std::max(old, first + n));
    for (long i = 0; i < n; ++i) {
        const long pos = first + i;
        // The gains move with each sample, not with each frame. In the crossfade case, sample 300
        // of 600 has a clip gain of 0.5 and a sound gain of 0.5. The clip's ramp always spans the
        // whole clip, however short the mix is. With equal start and end gains destSpan has no
        // effect, and the cases pass 1, but it must not be zero.
        const double cg = cs + i * (ce - cs) / static_cast<double>(clipN), dg = ds + i * (de - ds) / destSpan;
        double v = 0;
        // Past its end the clip adds nothing, so the rest of a longer selection is only scaled by
        // the sound's gain.
        if (i < clipN) v += Sample(clip, i) * cg;
        if (pos < old) v += Sample(sound, pos) * dg;
        // The fraction is cut towards zero, not rounded, so -2.7 becomes -2, and sums beyond 16
        // bits stop at the limits instead of wrapping round.
        const int stored = static_cast<int>(std::clamp(std::trunc(v), -32768.0, 32767.0));
        out[2 * pos] = static_cast<uint8_t>(stored);
        out[2 * pos + 1] = static_cast<uint8_t>(stored >> 8);
    }
    return out;
}

using Expectation = std::function<Bytes16(const Bytes16& before, const Bytes16& clip)>;

// The table fills the fields by position, so a field moved or added here shifts the meaning of
// every row. Equal selStart and selEnd mean no selection, and the command then works from the
// cursor.
struct EditCase {
    const char* name;
    int command;
    int selStart, selEnd, cursor;
    // In frames; 0 leaves the clipboard alone, as for Cut and Delete.
    int clipFrames;
    ModalDriver::Answer answer; // the command's dialog, if it has one
    Expectation expected;
    int selStartAfter, selEndAfter, cursorAfter;
    // Where the markers of kMarkers must be after the command; Undo has to bring back the full
    // list.
    std::vector<int> markersAfter;
    const char* label;
};

ModalDriver::Answer MixLevels(int clipPos, int destPos)
{
    // Positions are those of the sliders and not gains: 150 is full level and 210 is -6 dB. The
    // values are copied, since the answer runs later.
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<CMixDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->ClipLevel()->SetPosition(clipPos);
        dialog->DestLevel()->SetPosition(destPos);
        dialog->accept();
    };
}

ModalDriver::Answer CrossfadePreset(const char* name)
{
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<CCrossfadeDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        const int i = dialog->Presets()->findText(QString::fromLatin1(name));
        // findText gives -1 for a text that is not in the list; the check stops the answer before
        // that index is used.
        ASSERT_GE(i, 0);
        dialog->Presets()->setCurrentIndex(i);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so
        // the signal is sent by hand to make the dialog take over the preset.
        emit dialog->Presets()->activated(i);
        dialog->accept();
    };
}

ModalDriver::Answer ReplicateCount(int count)
{
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<CPasteReplicateDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        // The field starts at 1, so a count of 3 takes two steps.
        for (int k = 1; k < count; ++k) dialog->Spin()->Step(1);
        EXPECT_EQ(dialog->Field()->text(), QString::number(count));
        dialog->accept();
    };
}

// The gains come from the program's own scale, because -6 dB is about 0.5012 and not exactly one
// half; a plain 0.5 would give other samples.
const double kHalf = kMixScale.Gain(210), kFull = kMixScale.Gain(150);

// Marker rules as the rows show them: Cut of 100 to 200 drops the markers on both edges and moves
// 300 and 500 down to 200 and 400. A paste of 40 frames at 100 moves the marker at 100 itself to
// 140. A paste over the selection combines both: 300 - 100 + 40 = 240. Commands that overwrite or
// mix leave the markers where they are, even where MixPastTheEnd lengthens the sound.
const EditCase kCases[] = {
    {"Cut", ID_EDIT_CUT, 100, 200, 0, 0, nullptr, [](const Bytes16& b, const Bytes16&) { return Erase(b, 100, 200); }, 0, 0, 100,
     {50, 200, 400}, kSourceSampleLabel},
    {"Delete", ID_EDIT_DELETE, 100, 200, 0, 0, nullptr, [](const Bytes16& b, const Bytes16&) { return Erase(b, 100, 200); }, 0, 0, 100,
     {50, 200, 400}, kSourceSampleLabel},
    {"PasteAtTheCursor", ID_EDIT_PASTE, 0, 0, 100, 40, nullptr, [](const Bytes16& b, const Bytes16& c) { return InsertAt(b, 100, c); }, 0, 0,
     140, {50, 140, 240, 340, 540}, kCopySampleLabel},
    {"PasteOverASelection", ID_EDIT_PASTE, 100, 200, 0, 40, nullptr,
     [](const Bytes16& b, const Bytes16& c) { return InsertAt(Erase(b, 100, 200), 100, c); }, 100, 140, 100, {50, 240, 440},
     kCopySampleLabel},
    {"PasteOverwriteShorter", ID_EDIT_PASTE_OVERWRITE, 100, 200, 100, 40, nullptr,
     [](const Bytes16& b, const Bytes16& c) { return Overwrite(b, 100, c, 40); }, 100, 200, 100, kMarkers, kCopySampleLabel},
    {"PasteOverwriteLonger", ID_EDIT_PASTE_OVERWRITE, 100, 200, 100, 300, nullptr,
     [](const Bytes16& b, const Bytes16& c) { return Overwrite(b, 100, c, 100); }, 100, 200, 100, kMarkers, kCopySampleLabel},
    {"PasteBlockCopy", ID_EDIT_PASTE_BLOCK_COPY, 0, 1000, 0, 300, nullptr,
     [](const Bytes16& b, const Bytes16& c) { return Overwrite(Overwrite(Overwrite(b, 0, c, 300), 300, c, 300), 600, c, 300); }, 0, 1000, 0,
     kMarkers, kCopySampleLabel},
    {"PasteBlockOverwrite", ID_EDIT_PASTE_BLOCK_OVERWRITE, 0, 1000, 0, 300, nullptr,
     [](const Bytes16& b, const Bytes16& c) {
         // Block Overwrite fills the selection to its end: three whole copies reach frame 900, and
         // the first 100 frames of a fourth fill the rest. Block Copy above stops after the whole
         // copies and leaves 900 to 999 alone.
         return Overwrite(Overwrite(Overwrite(Overwrite(b, 0, c, 300), 300, c, 300), 600, c, 300), 900, c, 100);
     },
     0, 1000, 0, kMarkers, kCopySampleLabel},
    {"ReplicateAtTheCursor", ID_EDIT_PASTE_REPLICATE, 0, 0, 1000, 100, ReplicateCount(3),
     [](const Bytes16& b, const Bytes16& c) { return InsertAt(b, 1000, c, 3); }, 1000, 1300, 1000, kMarkers, kCopySampleLabel},
    {"ReplicateOverASelection", ID_EDIT_PASTE_REPLICATE, 400, 800, 0, 100, ReplicateCount(2),
     [](const Bytes16& b, const Bytes16& c) { return InsertAt(Erase(b, 400, 800), 400, c, 2); }, 400, 600, 400, {50, 100, 200, 300},
     kCopySampleLabel},
    {"MixShorterSelection", ID_EDIT_MIX, 100, 150, 0, 300, MixLevels(210, 150),
     [](const Bytes16& b, const Bytes16& c) { return Mixed(b, c, 100, 50, kHalf, kHalf, kFull, kFull, 1); }, 100, 150, 100, kMarkers,
     kCopySampleLabel},
    {"MixEqualSelection", ID_EDIT_MIX, 100, 400, 0, 300, MixLevels(150, 210),
     [](const Bytes16& b, const Bytes16& c) { return Mixed(b, c, 100, 300, kFull, kFull, kHalf, kHalf, 1); }, 100, 400, 100, kMarkers,
     kCopySampleLabel},
    {"MixLongerSelection", ID_EDIT_MIX, 100, 600, 0, 300, MixLevels(210, 210),
     [](const Bytes16& b, const Bytes16& c) { return Mixed(b, c, 100, 500, kHalf, kHalf, kHalf, kHalf, 1); }, 100, 600, 100, kMarkers,
     kCopySampleLabel},
    {"MixPastTheEnd", ID_EDIT_MIX, 0, 0, 1900, 300, MixLevels(150, 150),
     [](const Bytes16& b, const Bytes16& c) { return Mixed(b, c, 1900, 300, kFull, kFull, kFull, kFull, 1); }, 0, 0, 1900, kMarkers,
     kCopySampleLabel},
    {"NormalCrossfade", ID_EDIT_CROSSFADE_MIX, 100, 400, 0, 300, CrossfadePreset("Normal Crossfade (0 : 100 / 100 : 0)"),
     [](const Bytes16& b, const Bytes16& c) { return Mixed(b, c, 100, 300, 0, 1, 1, 0, 600); }, 100, 400, 100, kMarkers, kCopySampleLabel},
};

class EditCommandTest : public ClipEditTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCommandTest, ChangesTheSoundAsTheRulesSayAndUndoBringsItBack)
{
    const EditCase& c = GetParam();
    // The format has to match kAlign and the clipboard wave below; another one would bring up the
    // question about differing formats, for which no answer is queued.
    ASSERT_NE(OpenSound(2, 16, 44100, kFrames), nullptr);
    for (int f : kMarkers) Sound().AddMarker(f, "", 0);
    CWaveBuffer clip;
    if (c.clipFrames > 0) {
        MakeWave(clip, 2, 16, 44100, c.clipFrames, Clip);
        OfferWave(clip);
    }
    view->SetSelection(c.selStart, c.selEnd);
    view->SetCursor(c.cursor);
    const Bytes16 before = AllBytes(Sound());
    // A nullptr in the table makes an empty function, which tests as false. An answer queued for a
    // command without a dialog would be left over.
    if (c.answer) modal.Expect(c.answer);

    Command(c.command);
    const Bytes16 expected = c.expected(before, AllBytes(clip));
    EXPECT_EQ(Sound().GetDataSize(), static_cast<int>(expected.size()));
    // Compared inside EXPECT_TRUE so that a failure prints one line and not thousands of bytes.
    EXPECT_TRUE(AllBytes(Sound()) == expected) << "the samples differ";
    EXPECT_EQ(view->GetSelStart(), c.selStartAfter);
    EXPECT_EQ(view->GetSelEnd(), c.selEndAfter);
    EXPECT_EQ(view->GetCursor(), c.cursorAfter);
    EXPECT_EQ(MarkerFrames(Sound()), c.markersAfter);
    EXPECT_TRUE(Sound().IsModified());
    // Exactly one step for each command, even where it erases and then inserts. Records are
    // numbered from 1, and the next line needs this one to exist.
    ASSERT_EQ(doc->Undo().GetRecordCount(), 1);
    EXPECT_EQ(doc->Undo().GetRecord(1)->GetLabel(), c.label);
    EXPECT_EQ(view->Geometry().Frames(), Sound().GetFrameCount()) << "the view follows the new length";

    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(AllBytes(Sound()) == before) << "Undo does not bring the sound back";
    EXPECT_EQ(MarkerFrames(Sound()), kMarkers);
    // Undo need not bring back the old selection and cursor; they only have to lie within the
    // restored sound.
    EXPECT_LE(view->GetSelEnd(), Sound().GetFrameCount());
    EXPECT_LE(view->GetCursor(), Sound().GetFrameCount());
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Edit, EditCommandTest, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipEditTest, CutPutsTheSelectionOnTheClipboardUnderBothTypes)
{
    ASSERT_NE(OpenSound(2, 16, 22050, kFrames), nullptr);
    // Frames 100 to 199 at 4 bytes each, copied before the command removes them from the sound.
    const Bytes16 cut(Sound().GetData() + 400, Sound().GetData() + 800);
    view->SetSelection(100, 200);
    Command(ID_EDIT_CUT);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    for (const char* type : {"audio/wav", "audio/x-wav"}) {
        const QByteArray image = data->data(QString::fromLatin1(type));
        // A header of 44 bytes and 400 bytes of samples. The check ends the test on another size,
        // because the reads below rely on it.
        ASSERT_EQ(image.size(), 444) << type;
        const auto* p = reinterpret_cast<const uint8_t*>(image.constData());
        // The size field in the RIFF header leaves out the first 8 bytes: 444 - 8 = 436.
        EXPECT_EQ(ReadLE32(p + 4), 436u);
        EXPECT_EQ(ReadLE32(p + 40), 400u);
        EXPECT_EQ(DecodeWaveFormat(p + 20).samplesPerSec, 22050u);
        EXPECT_TRUE(Bytes16(p + 44, p + 444) == cut) << type;
    }
}

TEST_F(ClipEditTest, TheEnableRulesFollowTheSelectionAndTheClipboardAsItChanges)
{
    ASSERT_NE(OpenSound(1, 16, 8000, kFrames), nullptr);
    struct Rule {
        int id;
        bool selection, wave; // what enables it: a selection, a wave, both (true, true) or either
        bool either;
    };
    const Rule rules[] = {{ID_EDIT_CUT, true, false, false},
                          {ID_EDIT_COPY, true, false, false},
                          {ID_EDIT_DELETE, true, false, false},
                          {ID_EDIT_PASTE, false, true, false},
                          {ID_EDIT_PASTE_OVERWRITE, false, true, false},
                          {ID_EDIT_MIX, false, true, false},
                          {ID_EDIT_CROSSFADE_MIX, false, true, false},
                          {ID_EDIT_PASTE_REPLICATE, false, true, false},
                          {ID_VIEW_CLIPBOARD, false, true, false},
                          {ID_EDIT_PASTE_BLOCK_OVERWRITE, true, true, false},
                          {ID_EDIT_PASTE_BLOCK_COPY, true, true, false},
                          {ID_EDIT_PASTE_NEW, true, true, true}};
    CWaveBuffer wave;
    MakeWave(wave, 1, 16, 8000, 10, Clip);
    for (bool selection : {false, true}) {
        for (bool hasWave : {false, true}) {
            view->SetSelection(0, selection ? 100 : 0);
            // Refreshes the states for the selection just set, but before the clipboard changes,
            // so only a reaction to the clipboard itself can make the checks below pass.
            Frame().Commands().UpdateStates();
            // The clipboard changes last: its states must follow without a menu being opened.
            if (hasWave)
                OfferWave(wave, QStringLiteral("audio/x-wav"));
            else
                OfferBytes({'t', 'e', 'x', 't'}, QStringLiteral("text/plain"));
            for (const Rule& r : rules) {
                // A rule without `either` asks for every condition it names. Block Copy with a
                // selection but no wave is off, Paste New with the same state is on, and it goes
                // off only when both are missing.
                const bool want = r.either ? selection || hasWave : (!r.selection || selection) && (!r.wave || hasWave);
                EXPECT_EQ(ShownEnabled(r.id), want) << r.id << " with selection " << selection << ", wave " << hasWave;
            }
        }
    }
}

TEST_F(ClipEditTest, APasteInAnotherFormatAsksAndThenTakesTheSamplesAsTheyAre)
{
    ASSERT_NE(OpenSound(2, 16, 44100, kFrames), nullptr);
    CWaveBuffer wave;
    // Only the rate differs from the sound's, so the question can have no other cause.
    MakeWave(wave, 2, 16, 22050, 50, Clip);
    OfferWave(wave);
    const Bytes16 before = AllBytes(Sound());
    view->SetCursor(10);

    QString text;
    modal.Expect([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("경고"));
        box->button(QMessageBox::Cancel)->click();
    });
    Command(ID_EDIT_PASTE);
    EXPECT_TRUE(AllBytes(Sound()) == before);
    EXPECT_EQ(doc->Undo().GetRecordCount(), 0) << "a cancelled paste leaves no step";

    // `text` is filled only by this second question; the first answer checks the box by itself and
    // presses Cancel.
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &text));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(text, QString::fromUtf8("원본 포맷과 같지 않습니다..."));
    EXPECT_EQ(Sound().GetRate(), 44100);
    // The insert position is still 10, so the cancelled paste did not move the cursor.
    EXPECT_TRUE(AllBytes(Sound()) == InsertAt(before, 10, AllBytes(wave))) << "relabelled, so it plays at twice its speed";
}

TEST_F(ClipEditTest, AMonoWavePastedIntoStereoWithLeftHasASilentRightChannel)
{
    ASSERT_NE(OpenSound(2, 16, 44100, kFrames), nullptr);
    CWaveBuffer wave;
    MakeWave(wave, 1, 16, 44100, 30, Clip);
    OfferWave(wave);
    view->SetCursor(0);
    // Two dialogs follow each other: first the question about the format, then the choice of
    // channels. The answers must be queued in that order.
    modal.Expect(ModalDriver::Press(QMessageBox::Ok));
    modal.Expect([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Convert Channel TypeStereo");
        auto* both = w->findChild<QRadioButton*>("BothOrMix");
        auto* left = w->findChild<QRadioButton*>("Left");
        ASSERT_TRUE(both && left);
        EXPECT_EQ(both->text(), "&Both");
        EXPECT_TRUE(both->isChecked());
        EXPECT_EQ(left->text(), "Left(&L)");
        left->setChecked(true);
        qobject_cast<QDialog*>(w)->accept();
    });
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(Sound().GetFrameCount(), kFrames + 30);
    for (int f = 0; f < 30; ++f) {
        ASSERT_EQ(Sound().GetSample(0, f), Clip(f, 0));
        ASSERT_EQ(Sound().GetSample(1, f), 0);
    }
}

TEST_F(ClipEditTest, ABlockCopyOfABlockLargerThanTheSelectionSaysSoAndChangesNothing)
{
    ASSERT_NE(OpenSound(1, 16, 8000, kFrames), nullptr);
    CWaveBuffer wave;
    // 1200 frames do not fit once into a selection of 1000, so there is no whole copy to write.
    MakeWave(wave, 1, 16, 8000, 1200, Clip);
    OfferWave(wave);
    view->SetSelection(0, 1000);
    const Bytes16 before = AllBytes(Sound());
    QString text;
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &text));
    Command(ID_EDIT_PASTE_BLOCK_COPY);
    EXPECT_EQ(text, CViewEditCommands::kTooSmallBlock);
    EXPECT_TRUE(AllBytes(Sound()) == before);
    EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
    EXPECT_FALSE(Sound().IsModified());
}

// A command that refuses costs no undo step, not even the oldest one of a full store, which an
// edit that goes ahead lets go.
TEST_F(ClipEditTest, ARefusedEditKeepsEveryStepOfAFullUndoStore)
{
    const auto acceptDialog = [](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); };
    const struct {
        const char* what;
        int frames, selStart, selEnd, command;
        ModalDriver::Answer answer;
    } cases[] = {
        {"a block copy of a block larger than the selection", kFrames, 0, 1000, ID_EDIT_PASTE_BLOCK_COPY, ModalDriver::Press(QMessageBox::Ok)},
        {"a mix into a sound without frames", 0, 0, 0, ID_EDIT_MIX, acceptDialog},
        {"a crossfade mix into a sound without frames", 0, 0, 0, ID_EDIT_CROSSFADE_MIX, acceptDialog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(OpenSound(1, 16, 8000, c.frames, c.what), nullptr);
        CWaveBuffer wave;
        MakeWave(wave, 1, 16, 8000, 1200, Clip);
        OfferWave(wave);
        // Fills the undo store to its limit. Each scope ends with its pass of the loop, which
        // leaves one step for each pass.
        for (int i = 0; i < CUndoManager::kDocumentDepth; ++i) {
            CEditScope edit(*doc, kCopySampleLabel, 0, 0);
            edit.Sound();
            edit.SamplesWritten(0);
        }
        // The edits that filled the store marked the sound as modified; without this the last
        // check could not tell whether the refused command did so.
        Sound().SetModified(false);
        // The record's address is kept because the count alone proves little: pushing out the
        // oldest step and adding a new one leaves the store just as full.
        const CUndoCommand* oldest = doc->Undo().GetRecord(1);
        const Bytes16 before = AllBytes(Sound());
        view->SetSelection(c.selStart, c.selEnd);
        modal.Expect(c.answer);
        Command(c.command);
        // Shows that the dialog or message did come up, so the command ran and refused instead of
        // being disabled.
        EXPECT_TRUE(modal.AllAnswered());
        EXPECT_TRUE(AllBytes(Sound()) == before);
        EXPECT_EQ(doc->Undo().GetRecordCount(), CUndoManager::kDocumentDepth);
        EXPECT_EQ(doc->Undo().GetRecord(1), oldest);
        EXPECT_FALSE(Sound().IsModified());
    }
}

} // namespace
} // namespace velar::test
