// The spectrogram view: a tone's line at its row of the frequency ruler, a chirp's rising
// line, the switch that keeps selection and zoom and is kept for new windows, edits drawn as
// a fresh window draws them, the selection, cursor and markers over it, the colour map in grey,
// and the Spectrogram page of the preferences.
#include <QImage>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "document/SoundDoc.h"
#include "settings/SpectrogramSettings.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/CommandIds.h"
#include "ui/prefs/OptionSpectrogram.h"
#include "ui/view/FrequencyAxis.h"
#include "ui/view/FrequencyRuler.h"
#include "ui/view/SoundView.h"
#include "ui/view/SpectrogramColors.h"
#include "ui/view/SpectrogramView.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ViewLayout.h"
#include "wave/SpectrogramCache.h"
#include "wave/WaveBuffer.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

namespace velar::test {
namespace {

int Luma(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; }

// A sound written by the core and saved, whose samples come from a function of frame and channel.
void WriteSound(const std::string& path, int channels, int rate, int frames, const std::function<double(int f, int c)>& value)
{
    CWaveBuffer sound;
    ASSERT_TRUE(sound.Create(channels, 16, rate, frames));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) sound.SetSample(c, f, static_cast<int>(std::lround(32767 * value(f, c))));
    ASSERT_TRUE(sound.Save(path));
}

class SpectrogramViewTest : public ::testing::Test {
protected:
    void SetUp() override { WriteDisplayItems(settings, true, true, false); }

    void Open(const std::string& path, int width = 700, int height = 420)
    {
        shown = std::make_unique<StandaloneView>(path, width, height);
    }
    CSoundView& View() { return shown->View(); }
    CDocSound& Sound() { return shown->Doc().Sound(); }
    // Until every column is computed, drawing as the view does between arrivals.
    static QImage FullyDrawn(CSoundView& view)
    {
        const bool done = QTest::qWaitFor(
            [&] {
                view.RenderWaveArea();
                return view.Spectrogram().Cache().IsComplete();
            },
            20000);
        EXPECT_TRUE(done) << "the spectrogram's columns were not all computed within 20 s";
        return view.RenderWaveArea();
    }
    void UseLogScale(bool on)
    {
        SpectrogramSettings s = SpectrogramSettings::Read();
        s.logScale = on;
        ASSERT_TRUE(s.WritePage());
        View().ApplySettings();
    }
    // The row (wave-area coordinates) of the brightest pixel of a column inside a lane.
    static int BrightestRow(const QImage& image, int x, const QRect& lane)
    {
        int best = lane.top(), most = -1;
        for (int y = lane.top(); y <= lane.bottom(); ++y)
            if (Luma(image.pixel(x, y)) > most) {
                most = Luma(image.pixel(x, y));
                best = y;
            }
        return best;
    }

    UiSettings settings;
    TempDir files;
    std::unique_ptr<StandaloneView> shown;
};

// A 1 kHz tone near full scale, mono at 44.1 kHz and stereo at 48 kHz, on both scales: the row
// of 1 kHz on the ruler is drawn in the colours of the top of the range, rows 25 pixels above
// and below it in the dark ones. On the logarithmic scale the ruler labels that row "1k".
TEST_F(SpectrogramViewTest, ToneDrawsItsLineAtItsRowOfTheFrequencyRuler)
{
    struct Case {
        int channels, rate;
        bool log;
    };
    for (const Case c : {Case{1, 44100, false}, Case{1, 44100, true}, Case{2, 48000, false}, Case{2, 48000, true}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.rate << " Hz, " << (c.log ? "logarithmic" : "linear"));
        const std::string path = files / "tone.wav";
        WriteSound(path, c.channels, c.rate, c.rate * 2, [&](int f, int) { return 0.9 * std::sin(2 * M_PI * 1000 * f / c.rate); });
        Open(path);
        View().ShowSpectrogram(true);
        UseLogScale(c.log);
        const QImage image = FullyDrawn(View());
        const CFrequencyRuler ruler = View().Spectrogram().Ruler();
        EXPECT_EQ(View().Layout().levelRuler.width(), CFrequencyRuler::Width()) << "the ruler is widened for its labels";
        for (int lane = 0; lane < c.channels; ++lane) {
            const int row = ruler.RowOf(lane, 1000.0);
            ASSERT_GE(row, 0);
            const QRect& r = View().Layout().lanes[lane];
            for (int x : {r.width() / 4, r.width() / 2, 3 * r.width() / 4}) {
                const QRgb at = image.pixel(x, row);
                EXPECT_GT(Luma(at), Luma(SpectrogramColor(0.95))) << "lane " << lane << " column " << x << ": " << std::hex << at;
                for (int away : {row - 25, row + 25}) {
                    if (away < r.top() || away > r.bottom()) continue;
                    EXPECT_LT(Luma(image.pixel(x, away)), Luma(SpectrogramColor(0.3))) << "lane " << lane << " row " << away;
                }
            }
            if (c.log) {
                bool labelled = false;
                for (const RulerTick& t : ruler.Ticks(lane)) labelled = labelled || (t.label == "1k" && t.pos == row);
                EXPECT_TRUE(labelled) << "no \"1k\" at row " << row;
            }
        }
        shown.reset();
    }
}

// A linear chirp from 500 Hz to 15 kHz: along the sound its brightest row climbs, at every
// place where the chirp's frequency then is (within three rows).
TEST_F(SpectrogramViewTest, ChirpDrawsARisingLine)
{
    const int rate = 44100, frames = 3 * rate;
    const std::string path = files / "chirp.wav";
    WriteSound(path, 1, rate, frames, [&](int f, int) {
        const double t = static_cast<double>(f) / rate;
        return 0.5 * std::sin(2 * M_PI * (500 * t + 0.5 * (15000 - 500) / 3.0 * t * t));
    });
    Open(path);
    View().ShowSpectrogram(true);
    const QImage image = FullyDrawn(View());
    const QRect& lane = View().Layout().lanes[0];
    const CFrequencyRuler ruler = View().Spectrogram().Ruler();
    int previous = lane.bottom() + 1;
    for (int step = 1; step <= 9; ++step) {
        const int x = lane.width() * step / 10;
        const double seconds = static_cast<double>(View().FrameOfColumn(x) + View().FrameOfColumn(x + 1)) / 2 / rate;
        const double hz = 500 + (15000 - 500) * seconds / 3.0;
        const int row = BrightestRow(image, x, lane);
        EXPECT_LT(row, previous) << "column " << x;
        EXPECT_NEAR(row, ruler.RowOf(0, hz), 3) << "column " << x << " at " << hz << " Hz";
        previous = row;
    }
}

// Zoomed in and scrolled, and fitted: the spectrogram keeps the selection, the cursor, the
// frames per pixel and the left edge; back to the waveform everything is as it was.
TEST_F(SpectrogramViewTest, SwitchingBackAndForthKeepsTheSelectionAndTheZoom)
{
    const std::string path = files / "tone.wav";
    WriteSound(path, 2, 22050, 22050 * 20, [](int f, int c) { return 0.3 * std::sin(f * (0.05 + 0.02 * c)); });
    Open(path);
    const int waveWidth = View().WaveWidth();
    for (bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "zoomed in" : "fitted");
        if (zoomed) {
            View().ZoomTimeIn();
            View().ZoomTimeIn();
            View().ScrollTimeBy(37);
        }
        View().SetSelection(12345, 67890);
        View().SetCursor(12345);
        const ScrollAxis before = View().Geometry().time;
        ASSERT_TRUE(shown->Command(ID_VIEW_SPECTROGRAM));
        ASSERT_TRUE(View().IsSpectrogramShown());
        EXPECT_EQ(View().WaveWidth(), waveWidth - (CFrequencyRuler::Width() - CViewLayout::kRulerSize));
        EXPECT_EQ(View().GetSelStart(), 12345);
        EXPECT_EQ(View().GetSelEnd(), 67890);
        EXPECT_EQ(View().GetCursor(), 12345);
        if (zoomed) {
            EXPECT_EQ(View().Geometry().time.range, before.range) << "the frames per pixel stay";
            EXPECT_EQ(View().Geometry().time.pos, before.pos) << "the left edge stays";
        } else {
            EXPECT_TRUE(View().Geometry().time.ShowsEverything()) << "the whole sound still fits";
        }
        ASSERT_TRUE(shown->Command(ID_VIEW_SPECTROGRAM));
        EXPECT_FALSE(View().IsSpectrogramShown());
        EXPECT_EQ(View().WaveWidth(), waveWidth);
        EXPECT_EQ(View().Geometry().time.range, before.range);
        EXPECT_EQ(View().Geometry().time.pos, before.pos);
        EXPECT_EQ(View().Geometry().time.page, before.page);
        EXPECT_EQ(View().GetSelStart(), 12345);
        EXPECT_EQ(View().GetSelEnd(), 67890);
    }
}

// Switched on from its menu, the window fills in by itself as the columns arrive, even when a
// paint of only part of it (a menu closing over it) takes them in first: the rest of the window
// is painted again without the test forcing it.
TEST_F(SpectrogramViewTest, SwitchedOnItDrawsTheColumnsAsTheyArrive)
{
    const std::string path = files / "tone.wav";
    WriteSound(path, 2, 22050, 22050 * 4, [](int f, int) { return 0.5 * std::sin(f * 0.3); });
    Open(path);
    struct PaintWatch : QObject {
        QWidget* view = nullptr;
        QRegion painted;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == view && e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } watch;
    watch.view = &View();
    View().installEventFilter(&watch);
    ASSERT_TRUE(shown->Command(ID_VIEW_SPECTROGRAM));
    View().repaint();
    // The workers finish while this thread is busy; a small paint then takes their columns in.
    QThread::msleep(1000);
    const QRect wave = View().Layout().wave;
    View().repaint(QRect(wave.topLeft(), QSize(8, 8)));
    watch.painted = QRegion();
    EXPECT_TRUE(QTest::qWaitFor([&] { return (QRegion(wave) - watch.painted).isEmpty(); }, 10000))
        << "after the columns arrived in a partial paint, the rest of the window was not painted again";
    EXPECT_TRUE(View().Spectrogram().Cache().IsComplete());
    View().removeEventFilter(&watch);
}

// The switch is this window's; the last choice is what a new window opens with, so two windows
// on one sound show it both ways.
TEST_F(SpectrogramViewTest, TheChoiceIsPerWindowAndNewWindowsTakeTheLast)
{
    const std::string path = files / "tone.wav";
    WriteSound(path, 1, 8000, 8000, [](int f, int) { return 0.5 * std::sin(f * 0.3); });
    Open(path);
    EXPECT_FALSE(View().IsSpectrogramShown()) << "the waveform comes first";
    View().ShowSpectrogram(true);
    EXPECT_EQ(SpectrogramSettings::Read().show, true);
    StandaloneView second(path, 500, 300);
    EXPECT_TRUE(second.View().IsSpectrogramShown());
    second.View().ShowSpectrogram(false);
    EXPECT_TRUE(View().IsSpectrogramShown()) << "the first window keeps its own";
    EXPECT_EQ(SpectrogramSettings::Read().show, false);
    CommandState state;
    ASSERT_TRUE(View().Update(ID_VIEW_SPECTROGRAM, state));
    EXPECT_TRUE(state.checkable && state.checked);
    ASSERT_TRUE(second.View().Update(ID_VIEW_SPECTROGRAM, state));
    EXPECT_FALSE(state.checked);
}

// Deleting half of the sound through the command: once its columns are in, the window draws
// exactly what a window freshly opened on the edited sound draws.
TEST_F(SpectrogramViewTest, AnEditIsDrawnAsAFreshWindowDrawsTheEditedSound)
{
    const std::string path = files / "tones.wav";
    WriteSound(path, 2, 22050, 22050 * 4, [](int f, int c) { return 0.4 * std::sin(f * (f < 44100 ? 0.2 : 0.9)) + 0.1 * c * std::sin(f * 0.05); });
    Open(path);
    View().ShowSpectrogram(true);
    FullyDrawn(View());
    View().SetSelection(30000, 60000);
    ASSERT_TRUE(shown->Command(ID_EDIT_DELETE));
    ASSERT_EQ(Sound().GetFrameCount(), 22050 * 4 - 30000);
    View().SetSelection(0, 0);
    View().SetCursor(0);
    const QImage edited = FullyDrawn(View());
    const std::string saved = files / "edited.wav";
    ASSERT_TRUE(Sound().Save(saved));
    StandaloneView fresh(saved, 700, 420);
    ASSERT_TRUE(fresh.View().IsSpectrogramShown());
    fresh.View().ScrollToFrame(0);
    const QImage expected = FullyDrawn(fresh.View());
    ASSERT_EQ(View().Geometry().time.range, fresh.View().Geometry().time.range);
    EXPECT_TRUE(edited == expected) << "the edited window differs from a fresh one";
}

// Over the spectrogram: the selection's columns blended with the selection colour, the edit
// cursor in its colour, the marker's line in the marker colour.
TEST_F(SpectrogramViewTest, SelectionCursorAndMarkersShowOverIt)
{
    const std::string path = files / "noise.wav";
    WriteSound(path, 1, 8000, 8000 * 4, [](int f, int) { return 0.3 * std::sin(f * 0.7) * std::sin(f * 0.001); });
    Open(path);
    View().ShowSpectrogram(true);
    const QImage plain = FullyDrawn(View());
    const int marker = 20000;
    Sound().AddMarker(marker, "here", 0);
    View().SetSelection(4000, 12000);
    View().SetCursor(16000);
    View().InvalidateView();
    const QImage marked = View().RenderWaveArea();
    const int y = View().Layout().lanes[0].height() / 2;
    const int inside = View().ColumnOfFrame(8000), outside = View().ColumnOfFrame(14000);
    EXPECT_NE(marked.pixel(inside, y), plain.pixel(inside, y)) << "the selection shows";
    EXPECT_EQ(marked.pixel(outside, y), plain.pixel(outside, y)) << "outside it nothing changes";
    EXPECT_EQ(marked.pixel(View().ColumnOfFrame(16000) + 1, y), SlotRgb(CColorScheme::EditCursor));
    bool line = false;
    for (int row = 0; row < View().WaveHeight(); ++row) line = line || marked.pixel(View().ColumnOfFrame(marker), row) == SlotRgb(CColorScheme::Grid);
    EXPECT_TRUE(line) << "the marker's dotted line";
}

// The play cursor's inverted column, a drag that selects, and the status bar's frequency and
// level under the pointer, as on the waveform.
TEST_F(SpectrogramViewTest, PlayCursorMouseAndStatusBarWorkOnIt)
{
    const std::string path = files / "tone.wav";
    WriteSound(path, 1, 22050, 22050 * 4, [](int f, int) { return 0.5 * std::sin(2 * M_PI * 1000 * f / 22050); });
    Open(path);
    View().ShowSpectrogram(true);
    const QImage image = FullyDrawn(View());
    shown->Doc().Switches().playScrolling = 1;
    const int bytes = Sound().GetDataSize();
    View().UpdatePlayCursor(bytes / 3, bytes, false);
    const int play = View().PlayCursorColumn();
    ASSERT_GE(play, 0);
    const QImage screen = View().grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y : {5, View().WaveHeight() / 2, View().WaveHeight() - 5})
        EXPECT_EQ(screen.pixel(play, y) & 0xFFFFFF, ~image.pixel(play, y) & 0xFFFFFF) << "row " << y << ": the play cursor inverts its column";
    View().UpdatePlayCursor(bytes / 3, bytes, true);

    const int y = View().Layout().lanes[0].center().y();
    Drag(&View(), QPoint(100, y), {QPoint(250, y), QPoint(300, y)});
    EXPECT_EQ(View().GetSelStart(), View().FrameOfColumn(100));
    EXPECT_EQ(View().GetSelEnd(), View().FrameOfColumn(300));

    const int row = View().Spectrogram().Ruler().RowOf(0, 1000.0);
    const QString text = View().Spectrogram().PointText(QPoint(200, row));
    const QRegularExpressionMatch m = QRegularExpression(R"(^\(Spectrogram\) (\d+) Hz, (-?\d+\.\d) dB$)").match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 1000, 22050.0 / 2 / View().Layout().lanes[0].height());
    EXPECT_NEAR(m.captured(2).toDouble(), 20 * std::log10(0.5), 1.0) << "the tone's level, to a step of the codes";
    EXPECT_TRUE(View().Spectrogram().PointText(QPoint(200, View().WaveHeight() + 5)).isEmpty()) << "below the lanes";
}

// Each colour lighter than the one below it, so a grey print keeps the order of the levels;
// the palette spans the range below the gain.
TEST(SpectrogramColors, ReadInGreyAndSpanTheRangeBelowTheGain)
{
    int previous = -1;
    for (int i = 0; i <= 1000; ++i) {
        const int luma = Luma(SpectrogramColor(i / 1000.0));
        ASSERT_GE(luma, previous) << "at " << i / 1000.0;
        previous = luma;
    }
    EXPECT_LT(Luma(SpectrogramColor(0.0)), 10);
    EXPECT_GT(Luma(SpectrogramColor(1.0)), 240);
    for (const auto& [range, gain] : {std::pair{100, 0}, std::pair{60, 20}, std::pair{150, -30}}) {
        SCOPED_TRACE(testing::Message() << "range " << range << ", gain " << gain);
        const SpectrogramPalette palette = MakeSpectrogramPalette(range, gain);
        // The first code at or above the top, the last at or below the bottom (the codes step by 0.75 dB).
        const double top = (-gain - kLevelCodeFloorDb) / kLevelCodeStepDb, bottom = (-gain - range - kLevelCodeFloorDb) / kLevelCodeStepDb;
        if (std::ceil(top) <= 255) {
            EXPECT_EQ(palette[size_t(std::ceil(top))], SpectrogramColor(1.0)) << "the top at −gain dB";
            EXPECT_NE(palette[size_t(std::ceil(top)) - 2], SpectrogramColor(1.0)) << "below it less";
        }
        EXPECT_EQ(palette[size_t(std::floor(bottom))], SpectrogramColor(0.0)) << "the bottom a range below";
        EXPECT_NE(palette[size_t(std::floor(bottom)) + 2], SpectrogramColor(0.0)) << "above it more";
        EXPECT_EQ(palette[0], SpectrogramColor(0.0)) << "silence";
        for (size_t k = 1; k < palette.size(); ++k) ASSERT_GE(Luma(palette[k]), Luma(palette[k - 1])) << "code " << k;
    }
}

// The page shows what Display.ini holds, writes what was changed, and the views take it: a new
// window size starts the columns over.
TEST_F(SpectrogramViewTest, ThePreferencesPageSetsTheTransformAndTheColours)
{
    const std::string path = files / "tone.wav";
    WriteSound(path, 1, 8000, 16000, [](int f, int) { return 0.5 * std::sin(f * 0.3); });
    Open(path);
    View().ShowSpectrogram(true);
    FullyDrawn(View());
    EXPECT_EQ(View().Spectrogram().Cache().Transform().Size(), 2048);
    COptionSpectrogram page;
    page.Activate();
    EXPECT_EQ(page.SizeBox()->currentData().toInt(), 2048);
    EXPECT_EQ(page.SizeBox()->count(), 6) << "256 … 8192";
    EXPECT_EQ(page.ShapeBox()->currentText(), "Hann");
    EXPECT_EQ(page.RangeBox()->value(), 100);
    EXPECT_EQ(page.GainBox()->value(), 0);
    EXPECT_TRUE(page.LinearButton()->isChecked());
    EXPECT_FALSE(page.IsChanged());
    page.SizeBox()->setCurrentIndex(page.SizeBox()->findData(512));
    page.ShapeBox()->setCurrentIndex(1);
    page.RangeBox()->setValue(80);
    page.GainBox()->setValue(12);
    page.LogButton()->click();
    EXPECT_TRUE(page.IsChanged());
    page.SetApplyToDocuments([this] { View().ApplySettings(); });
    EXPECT_TRUE(page.Apply());
    const SpectrogramSettings written = SpectrogramSettings::Read();
    EXPECT_EQ(written.windowSize, 512);
    EXPECT_EQ(written.windowType, 1);
    EXPECT_EQ(written.range, 80);
    EXPECT_EQ(written.gain, 12);
    EXPECT_TRUE(written.logScale);
    EXPECT_TRUE(written.show) << "the page leaves the switch alone";
    EXPECT_EQ(View().Spectrogram().Settings(), written);
    const CSpectrogramCache& cache = View().Spectrogram().Cache();
    EXPECT_EQ(cache.Transform().Size(), 512);
    EXPECT_EQ(cache.Transform().Window().shape, WindowShape::BlackmanHarris);
    EXPECT_EQ(cache.Transform().Hop(), 128);
}

} // namespace
} // namespace velar::test
