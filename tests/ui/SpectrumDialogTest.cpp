// The Spectrum window: the averaged spectrum of the selection or of the whole sound, its
// exported text against numpy's Welch average, another window size and type computed again,
// the peak under the pointer, the two axes, and an export that fails.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "document/SoundDoc.h"
#include "settings/SpectrogramSettings.h"
#include "tests/ui/UiFixtures.h"
#include "tests/wave/SpectrumFixtures.h"
#include "ui/analyze/SpectrumDialog.h"
#include "ui/analyze/SpectrumPlot.h"
#include "ui/analyze/ViewAnalyzeCommands.h"
#include "ui/app/CommandIds.h"
#include "ui/view/SoundView.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

// Each fixture test starts from a generated two-second stereo WAV opened in a view of its own, and
// drives the Spectrum window through the same command a user would pick. Open() issues the command
// and finds the window among the view's children; the tests then work its combo boxes, axis check
// box, plot and export. The numeric check hands numpy the same WAV, frame range and window that
// the dialog reports, so both sides work from one source. Choices made in the window are also read
// back from the settings. The empty sound is tested without the fixture.
class SpectrumDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CWaveBuffer sound;
        MakeSignal(sound, 2, 16, 44100, 88200, {{1000, 0.5}, {6000.3, 0.05}}, 0.001, 9);
        ASSERT_TRUE(sound.Save(wav));
        shown = std::make_unique<StandaloneView>(wav, 600, 300);
    }
    CSpectrumDialog* Open()
    {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. Callers therefore have to check the result for null before using it.
        EXPECT_TRUE(shown->Command(ID_ANALYZE_SPECTRUM));
        auto* dialog = shown->View().findChild<CSpectrumDialog*>();
        EXPECT_NE(dialog, nullptr) << "no Spectrum window";
        return dialog;
    }
    // The exported text against numpy's Welch average of the same frames and windows.
    void ExpectExportMatchesNumpy(CSpectrumDialog& dialog)
    {
        const std::string out = files / "spectrum.txt";
        ASSERT_TRUE(dialog.Export(QString::fromStdString(out)));
        const AverageSpectrum& s = dialog.Spectrum();
        const ToolResult numpy = RunNumpy(kNumpyWelch, {wav, std::to_string(s.window.size), ShapeOption(s.window.shape),
                                                         std::to_string(dialog.First()), std::to_string(dialog.End())});
        ASSERT_EQ(numpy.exitCode, 0) << numpy.output;
        const auto reference = ParseNumbers(numpy.output);
        const auto ours = ParseNumbers(ReadText(out));
        // One row per bin from 0 Hz up to and including half the sample rate: 2049 rows for a
        // window of 4096, 513 for 1024.
        ASSERT_EQ(ours.size(), size_t(s.window.size / 2 + 1));
        ASSERT_EQ(reference.size(), ours.size());
        for (size_t k = 0; k < ours.size(); ++k) {
            ASSERT_NEAR(ours[k][0], reference[k][0], 0.0006) << "bin " << k;
            ASSERT_NEAR(ours[k][1], reference[k][1], 0.005) << "bin " << k;
        }
    }

    UiSettings settings;
    TempDir files;
    // Built from the temporary folder's path, so it has to stay declared after files.
    std::string wav = files / "tones.wav";
    // Declared last and so destroyed first, while the settings and the folder with its WAV still
    // exist.
    std::unique_ptr<StandaloneView> shown;
};

TEST_F(SpectrumDialogTest, ExportsWelchsAverageOfTheSelectionAsNumpyComputesIt)
{
    VELAR_NEEDS(!NumpyPython().empty(), "python3 with numpy (python3-numpy)");
    // The selection has to be in place before the window opens, as the checks below expect the
    // dialog to have taken its range from it.
    shown->View().SetSelection(10000, 60000);
    CSpectrumDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->First(), 10000);
    EXPECT_EQ(dialog->End(), 60000);
    EXPECT_EQ(dialog->Spectrum().window.size, 4096) << "the first window's size";
    EXPECT_EQ(dialog->Spectrum().window.shape, WindowShape::Hann);
    ExpectExportMatchesNumpy(*dialog);

    // Another size and type: computed again, and kept for the next window.
    dialog->SizeBox()->setCurrentIndex(dialog->SizeBox()->findData(1024));
    // Entries are looked up by their data, not their position; an entry that is missing gives
    // index -1, and the checks below then fail.
    dialog->ShapeBox()->setCurrentIndex(dialog->ShapeBox()->findData(static_cast<int>(WindowShape::BlackmanHarris)));
    EXPECT_EQ(dialog->Spectrum().window.size, 1024);
    EXPECT_EQ(dialog->Spectrum().window.shape, WindowShape::BlackmanHarris);
    ExpectExportMatchesNumpy(*dialog);
    EXPECT_EQ(kSpectrumWindowSize.ReadOr(), 1024);
    EXPECT_EQ(kSpectrumWindowType.ReadOr(), 1);
}

TEST_F(SpectrumDialogTest, WithoutASelectionItIsTheWholeSound)
{
    CSpectrumDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->First(), 0);
    EXPECT_EQ(dialog->End(), 88200);
    // Windows overlap by half and only whole ones count: 84104 / 2048 gives 41 steps, plus the
    // first window makes 42. The last 136 frames fill no window.
    EXPECT_EQ(dialog->Spectrum().windows, (88200 - 4096) / 2048 + 1);
    EXPECT_NE(dialog->windowTitle().indexOf("whole sound"), -1) << dialog->windowTitle().toStdString();
}

// The pointer near 1 kHz names the tone's peak (found between bins) on either axis; away from
// the plot nothing. Each axis puts 1 kHz where its scale says.
TEST_F(SpectrumDialogTest, ThePeakUnderThePointerIsNamedOnEitherAxis)
{
    CSpectrumDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    CSpectrumPlot* plot = dialog->Plot();
    // Logarithmic first, linear last: the stored setting checked after the loop depends on this
    // order.
    for (bool log : {true, false}) {
        SCOPED_TRACE(log ? "logarithmic" : "linear");
        dialog->LogAxisBox()->setChecked(log);
        EXPECT_EQ(plot->IsLogAxis(), log);
        const QRect area = plot->PlotArea();
        const double nyquist = 22050;
        // The logarithmic axis begins at bin 1 (about 10.77 Hz), because zero has no logarithm. 1
        // kHz thus lies about 59% across it, but only about 4.5% across the linear one.
        const double expectedX = log ? area.left() + area.width() * std::log(1000 / (44100.0 / 4096)) / std::log(nyquist / (44100.0 / 4096))
                                     : area.left() + area.width() * 1000 / nyquist;
        EXPECT_NEAR(plot->XOf(1000), expectedX, 0.5);
        EXPECT_FALSE(dialog->PeakLabel()->text().startsWith("Peak: ")) << "a new axis forgets the peak";
        SendMouse(plot, QEvent::MouseMove, QPoint(static_cast<int>(std::lround(plot->XOf(1003))), area.center().y()), Qt::NoButton, Qt::NoButton);
        EXPECT_TRUE(dialog->PeakLabel()->text().startsWith("Peak: ")) << "no peak was named: " << dialog->PeakLabel()->text().toStdString();
        const SpectrumPeak peak = plot->PeakAt(static_cast<int>(std::lround(plot->XOf(1003))));
        // The nearest bin, 93, is centred at about 1001.3 Hz, outside this tolerance, so returning
        // a bare bin frequency would fail.
        EXPECT_NEAR(peak.frequency, 1000, 1.0);
        EXPECT_NEAR(peak.level, 20 * std::log10(0.5), 0.2) << "a full-scale sine reads 0 dB; this one is half of it";
        EXPECT_EQ(dialog->PeakLabel()->text(), QStringLiteral("Peak: %1 Hz, %2 dB").arg(peak.frequency, 0, 'f', 1).arg(peak.level, 0, 'f', 1));
        EXPECT_EQ(plot->PeakAt(area.left() - 20).bin, -1) << "left of the plot";
        SendMouse(plot, QEvent::MouseMove, QPoint(area.left() - 20, area.center().y()), Qt::NoButton, Qt::NoButton);
        EXPECT_FALSE(dialog->PeakLabel()->text().startsWith("Peak: ")) << "off the plot";
    }
    EXPECT_EQ(kSpectrumLogAxis.ReadOr(), 0) << "the last axis is kept";
}

TEST_F(SpectrumDialogTest, AnExportThatFailsSaysWhyAndWritesNothing)
{
    CSpectrumDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ModalDriver modal;
    QString text;
    // Set up before the export, because the message box is modal and would otherwise wait for a
    // click.
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &text));
    const std::string target = files / "no/such/folder/spectrum.txt";
    EXPECT_FALSE(dialog->Export(QString::fromStdString(target)));
    EXPECT_EQ(modal.Handled(), 1);
    EXPECT_EQ(text, QString::fromStdString("The spectrum could not be written to " + target + " (No such file or directory)."));
}

// A sound without frames has no spectrum: the command stands disabled and opens nothing.
TEST(SpectrumCommand, ASoundWithoutFramesHasNone)
{
    UiSettings settings;
    TempDir files;
    CWaveBuffer empty;
    ASSERT_TRUE(empty.Create(1, 16, 8000, 0));
    ASSERT_TRUE(empty.Save(files / "empty.wav"));
    StandaloneView shown(files / "empty.wav", 400, 200);
    CommandState state;
    ASSERT_TRUE(shown.View().Update(ID_ANALYZE_SPECTRUM, state));
    EXPECT_FALSE(state.enabled);
    // Calls the handler directly instead of through the disabled command, so ShowSpectrum itself
    // has to turn down a sound without frames.
    CViewAnalyzeCommands commands(shown.View());
    EXPECT_EQ(commands.ShowSpectrum(), nullptr);
}

} // namespace
} // namespace velar::test
