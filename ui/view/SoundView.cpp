/*
 * Shows one sound of a document as a waveform or spectrogram with rulers, markers and scroll bars,
 * and turns keys, mouse and commands into changes of the visible range and the selection. An
 * operation typically calls SyncSound to bring geometry and selection up to the sound's present
 * length, changes one of them, passes the result to the bars with SyncScrollBars and asks for a
 * repaint with Changed. paintEvent then draws an image requested by a key; that key holds two
 * version counters, which have to rise when content or settings change.
 */
#include "ui/view/SoundView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "document/SoundDoc.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/MainFrame.h"
#include "ui/view/RulerPainter.h"
#include "ui/analyze/ViewAnalyzeCommands.h"
#include "ui/app/SoundApp.h"
#include "ui/edit/ViewEditCommands.h"
#include "ui/view/FrequencyRuler.h"
#include "ui/view/SpectrogramView.h"
#include "ui/view/StatusTexts.h"
#include "ui/view/ViewCursorCommands.h"
#include "ui/view/ViewMarkerCommands.h"
#include "ui/view/ViewMouse.h"
#include "ui/view/ViewUndoCommands.h"
#include "ui/view/ViewZoomCommands.h"
#include "ui/view/ZoomButton.h"
#include "ui/view/SlotColors.h"

namespace velar {
namespace {

// The scroll bars' page steps, whatever the visible page.
constexpr int kPageStep = 10;

// The cursor keys the view takes before the accelerators see them.
bool IsCursorKey(const QKeyEvent* key)
{
    // Keypad arrows, and on macOS the ordinary arrows too, carry KeypadModifier, so it is masked
    // out before the test. Shift and Ctrl are allowed because keyPressEvent gives them a meaning;
    // Alt or Meta leaves the key to others.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier);
    const bool plain = (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) == Qt::NoModifier;
    return plain && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right);
}

} // namespace

CSoundView::CSoundView(CSoundDoc& document, CChildFrame* frame) : QWidget(nullptr), m_doc(document), m_pFrame(frame)
{
    setObjectName(QStringLiteral("SoundView"));
    // Qt no longer clears the background before paintEvent, so pixels that paintEvent skips are
    // not erased for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 90);
    setMouseTracking(true);
    // The view takes the keys; its bars and buttons are worked with the mouse only.
    setFocusPolicy(Qt::StrongFocus);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("TimeScroll"));
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("LevelScroll"));
    m_vScroll->hide();
    m_hScroll->setFocusPolicy(Qt::NoFocus);
    m_vScroll->setFocusPolicy(Qt::NoFocus);
    m_timeZoom = new CZoomButton("TimeZoom", "view-time-zoom-in", "view-time-zoom-out", this);
    m_levelZoom = new CZoomButton("LevelZoom", "view-level-zoom-in", "view-level-zoom-out", this);
    m_zoomer = new QToolButton(this);
    m_zoomer->setObjectName(QStringLiteral("Zoomer"));
    m_zoomer->setToolTip(QStringLiteral("Zoomer"));
    m_zoomer->setIcon(QIcon(QStringLiteral(":/icons/view-zoomer.svg")));
    m_zoomer->setIconSize(QSize(16, 16));
    m_zoomer->setFocusPolicy(Qt::NoFocus);
    m_zoomer->setCursor(Qt::SizeAllCursor);
    ConnectScrollBars();

    m_mouse = std::make_unique<CViewMouse>(*this);
    m_zoomCommands = std::make_unique<CViewZoomCommands>(*this);
    m_cursorCommands = std::make_unique<CViewCursorCommands>(*this);
    m_markerCommands = std::make_unique<CViewMarkerCommands>(*this);
    m_undoCommands = std::make_unique<CViewUndoCommands>(*this);
    m_editCommands = std::make_unique<CViewEditCommands>(*this);
    m_analyzeCommands = std::make_unique<CViewAnalyzeCommands>(*this);
    m_spectrogram = std::make_unique<CSpectrogramView>(*this);
    // The command routing is handed plain pointers while the view owns the objects, so each one
    // attached here has to be detached in the destructor before it is destroyed.
    AttachExtension(m_zoomCommands.get());
    AttachExtension(m_cursorCommands.get());
    AttachExtension(m_markerCommands.get());
    AttachExtension(m_undoCommands.get());
    AttachExtension(m_editCommands.get());
    AttachExtension(m_analyzeCommands.get());
    AttachExtension(m_spectrogram.get());
    connect(m_timeZoom, &CZoomButton::zoomRequested, this, [this](bool in) { in ? ZoomTimeIn() : ZoomTimeOut(); });
    connect(m_levelZoom, &CZoomButton::zoomRequested, this, [this](bool in) { in ? ZoomLevelIn() : ZoomLevelOut(); });

    OnCommand(ID_STATUS_FORMAT_SAMPLE, [this] { SetStatusFormat(StatusFormat::Samples); });
    OnCommand(ID_STATUS_FORMAT_TIME, [this] { SetStatusFormat(StatusFormat::Time); });
    OnCommand(ID_STATUS_FORMAT_SECOND, [this] { SetStatusFormat(StatusFormat::Seconds); });
    OnUpdate(ID_STATUS_FORMAT_SAMPLE, [this](CommandState& s) { s.SetCheck(m_settings.statusFormat == StatusFormat::Samples); });
    OnUpdate(ID_STATUS_FORMAT_TIME, [this](CommandState& s) { s.SetCheck(m_settings.statusFormat == StatusFormat::Time); });
    OnUpdate(ID_STATUS_FORMAT_SECOND, [this](CommandState& s) { s.SetCheck(m_settings.statusFormat == StatusFormat::Seconds); });
}

CSoundView::~CSoundView()
{
    // The extensions leave the command routing while they still exist; the reset below and the
    // member destructors free them only afterwards.
    DetachExtension(m_zoomCommands.get());
    DetachExtension(m_cursorCommands.get());
    DetachExtension(m_markerCommands.get());
    DetachExtension(m_undoCommands.get());
    DetachExtension(m_editCommands.get());
    DetachExtension(m_analyzeCommands.get());
    DetachExtension(m_spectrogram.get());
    // Its workers stop telling this window before the window goes.
    m_spectrogram.reset();
    // Removal comes before GetFirstView, which could otherwise hand back this very window as the
    // new owner. A null result or a view of another kind leaves the sound without an owner.
    m_doc.RemoveView(this);
    // The sound reports to the next window of the document when its own goes first.
    if (m_doc.Sound().GetOwnerView() == this) m_doc.Sound().SetOwnerView(dynamic_cast<CSoundView*>(m_doc.GetFirstView()));
}

void CSoundView::ConnectScrollBars()
{
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int p) {
        if (p != m_geo.time.pos) SetScrollPosition(p);
    });
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int p) {
        if (p != m_geo.level.pos) ScrollLevelBy(p - m_geo.level.pos);
    });
    // A page step is ten pixels, however wide the page the bar shows.
    for (QScrollBar* bar : {m_hScroll, m_vScroll}) {
        // Qt emits actionTriggered after it has moved the slider position but before value()
        // follows, so a slot may still replace the target. With value 100 and a page of 400 Qt
        // proposes 500, and the slot makes it 110.
        connect(bar, &QAbstractSlider::actionTriggered, this, [bar](int action) {
            if (action == QAbstractSlider::SliderPageStepAdd) bar->setSliderPosition(bar->value() + kPageStep);
            if (action == QAbstractSlider::SliderPageStepSub) bar->setSliderPosition(bar->value() - kPageStep);
        });
    }
}

// Takes frame count and full scale from the sound anew, since both can change between two calls; a
// full scale of 32767 becomes 32768 here. Run it before using m_geo or m_sel, or they work with
// the limits of an earlier state.
void CSoundView::SyncSound()
{
    const CDocSound& sound = m_doc.Sound();
    m_geo.SetSound(sound.GetFrameCount(), static_cast<int>(sound.GetFullScale()) + 1);
    m_sel.SetFrames(sound.GetFrameCount());
}

void CSoundView::Changed() { update(); }

// The body runs once; later calls return at once. The order matters: the display items decide
// which rulers exist, ComputeLayout sizes the wave area from them, and the refits need that size.
// Until m_bInitialized is set, resizeEvent lays out the window without rescaling the axes.
void CSoundView::OnInitialUpdate()
{
    if (m_bInitialized) return;
    m_settings.ReadDisplayItems();
    m_settings.ReadGrid();
    m_spectrogram->ReadSettings(true);
    ComputeLayout();
    // A second window of the sound leaves playback reporting to the first.
    if (!m_doc.Sound().GetOwnerView()) m_doc.Sound().SetOwnerView(this);
    SyncSound();
    RefitTimeAxis();
    RefitLevelAxis();
    m_settings.ReadColors();
    m_settings.ReadStatusFormat();
    ++m_nSettingsVersion;
    if (m_doc.Switches().openAndFullTimeZoom) {
        m_geo.ZoomTimeInFull(m_sel.Start(), WaveWidth());
        SyncScrollBars();
    }
    m_bInitialized = true;
    SetMessageText(QStringLiteral("Good luck!!"));
    Changed();
}

void CSoundView::ApplySettings()
{
    m_settings.ReadDisplayItems();
    m_settings.ReadGrid();
    m_spectrogram->ReadSettings(false);
    // Rulers that come or go resize the wave area: the axes follow as on a resize.
    const QSize oldWave = m_layout.wave.size();
    ComputeLayout();
    if (m_bInitialized && !oldWave.isEmpty() && oldWave != m_layout.wave.size()) {
        m_geo.Rescale(oldWave.width(), WaveWidth(), oldWave.height(), WaveHeight());
        SyncScrollBars();
    }
    m_settings.ReadColors();
    // The image key contains this counter: without the step, a wave area in the old colours or
    // grid could be shown again.
    ++m_nSettingsVersion;
    Changed();
}

// Places the child widgets from the window size, the ruler switches and the channel count. The
// count is remembered so that FollowSound can tell when lanes have come or gone. The frequency
// ruler may be wider than the level ruler, which narrows the wave area.
void CSoundView::ComputeLayout()
{
    m_nLayoutChannels = m_doc.Sound().GetChannels();
    const int ruler = IsSpectrogramShown() ? CFrequencyRuler::Width() : CViewLayout::kRulerSize;
    m_layout.Compute(width(), height(), m_settings.verticalRuler, m_settings.horizontalRuler, m_nLayoutChannels, ruler);
    m_hScroll->setGeometry(m_layout.hScroll);
    m_vScroll->setGeometry(m_layout.vScroll);
    m_timeZoom->setGeometry(m_layout.timeZoomButton);
    m_levelZoom->setGeometry(m_layout.levelZoomButton);
    m_zoomer->setGeometry(m_layout.zoomer);
}

// The blockers keep the bars from answering through valueChanged. With a bar at 500, a new maximum
// of 300 and a new position of 100, setRange would first clamp to 300 and report it, and
// SetScrollPosition would overwrite the 100.
void CSoundView::SyncScrollBars()
{
    const QSignalBlocker block(m_hScroll);
    m_hScroll->setRange(0, m_geo.time.MaxPos());
    m_hScroll->setPageStep(std::max(1, std::min(m_geo.time.page, m_geo.time.range)));
    m_hScroll->setValue(m_geo.time.pos);
    const QSignalBlocker blockV(m_vScroll);
    m_vScroll->setRange(0, m_geo.level.MaxPos());
    m_vScroll->setPageStep(std::max(1, std::min(m_geo.level.page, m_geo.level.range)));
    m_vScroll->setValue(m_geo.level.pos);
}

// --- geometry ---------------------------------------------------------------------------------

void CSoundView::RefitTimeAxis()
{
    SyncSound();
    m_geo.RefitTimeAxis(WaveWidth());
    SyncScrollBars();
    Changed();
}

void CSoundView::RefitLevelAxis()
{
    m_geo.RefitLevelAxis(WaveHeight(), m_doc.Sound().GetChannels());
    SyncScrollBars();
    Changed();
}

void CSoundView::ScrollToFrame(int frame)
{
    SyncSound();
    if (m_geo.ScrollToFrame(frame)) SyncScrollBars();
    Changed();
}

void CSoundView::SetScrollPosition(int p)
{
    if (m_geo.SetTimePos(p)) SyncScrollBars();
    Changed();
}

void CSoundView::ScrollTimeBy(int dx)
{
    if (m_geo.ScrollTimeBy(dx)) {
        SyncScrollBars();
        Changed();
    }
}

void CSoundView::ScrollLevelBy(int dy)
{
    if (m_geo.ScrollLevelBy(dy)) {
        SyncScrollBars();
        Changed();
    }
}

void CSoundView::ZoomTimeIn()
{
    SyncSound();
    if (m_geo.ZoomTimeIn(m_sel.Start())) SyncScrollBars();
    Changed();
}

void CSoundView::ZoomTimeOut()
{
    SyncSound();
    if (m_geo.ZoomTimeOut(m_sel.Start(), WaveWidth())) SyncScrollBars();
    Changed();
}

void CSoundView::ZoomTimeInFull()
{
    SyncSound();
    if (m_geo.ZoomTimeInFull(m_sel.Start(), WaveWidth())) SyncScrollBars();
    Changed();
}

void CSoundView::ZoomTimeToRange(int a, int b)
{
    SyncSound();
    if (m_geo.ZoomTimeToRange(a, b, WaveWidth())) SyncScrollBars();
    Changed();
}

void CSoundView::ZoomLevelIn()
{
    // A sound without frames has nothing to zoom.
    SyncSound();
    if (m_geo.Frames() > 0 && m_geo.ZoomLevelIn(WaveHeight())) SyncScrollBars();
    Changed();
}

void CSoundView::ZoomLevelOut()
{
    // A sound without frames has nothing to zoom.
    SyncSound();
    if (m_geo.Frames() > 0 && m_geo.ZoomLevelOut(WaveHeight(), m_doc.Sound().GetChannels())) SyncScrollBars();
    Changed();
}

void CSoundView::ZoomLevelInFull()
{
    // A sound without frames has nothing to zoom.
    SyncSound();
    if (m_geo.Frames() > 0 && m_geo.ZoomLevelInFull(WaveHeight())) SyncScrollBars();
    Changed();
}

// Both axes go back to the fit of a fresh window, then the time axis zooms in fully when the
// document's switch asks for it, the same sequence as in OnInitialUpdate.
void CSoundView::ZoomDefault()
{
    RefitTimeAxis();
    RefitLevelAxis();
    if (m_doc.Switches().openAndFullTimeZoom) ZoomTimeInFull();
}

void CSoundView::ScaleZoom(double timePercent, double levelPercent)
{
    SyncSound();
    // Both results are stored before the test: calling the two inside the || would skip the level
    // axis whenever the time axis had changed.
    const bool time = m_geo.ScaleTime(timePercent, m_sel.Start(), WaveWidth());
    const bool level = m_geo.ScaleLevel(levelPercent, WaveHeight(), m_doc.Sound().GetChannels());
    if (time || level) SyncScrollBars();
    Changed();
}

// --- selection and cursor ----------------------------------------------------------------------

void CSoundView::SetSelStart(int frame)
{
    SyncSound();
    m_sel.SetStart(frame);
    Changed();
}

void CSoundView::SetSelEnd(int frame)
{
    SyncSound();
    m_sel.SetEnd(frame);
    Changed();
}

void CSoundView::SetSelection(int a, int b)
{
    SyncSound();
    m_sel.Set(a, b);
    Changed();
}

void CSoundView::MoveNearerSelectionEdge(int frame)
{
    SyncSound();
    m_sel.MoveNearerEdge(frame);
    Changed();
}

void CSoundView::SetCursor(int frame)
{
    SyncSound();
    m_sel.SetCursor(frame);
    Changed();
}

// Moves the cursor by whole screen columns, turned into frames at the present zoom. Leaving the
// page in the direction of travel scrolls by three times the step, so a one-column step past the
// right edge asks for a shift of 3 columns and the next steps stay inside. Does nothing for 0
// columns or a sound without frames.
void CSoundView::StepCursor(int columns, bool extend)
{
    SyncSound();
    if (m_geo.Frames() <= 0 || columns == 0) return;
    const int step = std::abs(columns);
    const int frames = m_geo.FramesOfColumns(step);
    m_sel.StepCursor(columns < 0 ? -frames : frames, extend);
    const int x = m_geo.ColumnOfFrame(m_sel.Cursor());
    if (columns < 0 && x < 0) m_geo.ScrollTimeBy(-3 * step);
    if (columns > 0 && x >= WaveWidth()) m_geo.ScrollTimeBy(3 * step);
    SyncScrollBars();
    Changed();
}

// --- markers ---------------------------------------------------------------------------------------

std::vector<MarkerTag> CSoundView::MarkerTags() const
{
    return CMarkerPainter(m_doc.Sound(), m_geo, m_layout, m_settings).Tags();
}

bool CSoundView::MarkerTagAt(int x, MarkerTag& tag) const
{
    const std::vector<MarkerTag> tags = MarkerTags();
    const MarkerTag* hit = CMarkerPainter::TagAt(tags, x);
    if (!hit) return false;
    // Copied out because hit points into the local vector, which ends with this call.
    tag = *hit;
    return true;
}

// --- playback reports ----------------------------------------------------------------------------

int CSoundView::PlayScrolling() const { return m_doc.Switches().playScrolling; }

void CSoundView::ForgetPlayCursor()
{
    // Read before Forget sets the column to -1, or the strip to repaint would be lost.
    const int old = m_play.Column();
    m_play.Forget();
    if (old >= 0) update(QRect(old, 0, 1, WaveHeight()));
}

// Handles one playback report. A scroll that really moves the page repaints everything and ends
// here; one that changes nothing falls through to the narrow repaint. The old column has to be
// read before Update replaces it.
void CSoundView::UpdatePlayCursor(int bytePos, int dataBytes, bool final)
{
    SyncSound();
    const int old = m_play.Column();
    const PlayCursorStep step = m_play.Update(bytePos, dataBytes, final, m_geo, m_bSelectionPlaying, m_sel.Start(), WaveWidth());
    if (step.scroll && m_geo.SetTimePos(step.scrollTo)) {
        SyncScrollBars();
        Changed();
        return;
    }
    // Only the two columns change: the old cursor goes, the new one comes.
    if (old >= 0) update(QRect(old, 0, 1, WaveHeight()));
    if (m_play.Column() >= 0) update(QRect(m_play.Column(), 0, 1, WaveHeight()));
}

void CSoundView::ResetPlayCursor()
{
    ForgetPlayCursor();
    m_play.Reset();
}

void CSoundView::SetLeftLevel(int peak)
{
    if (m_levelTarget) m_levelTarget(0, peak);
}

void CSoundView::SetRightLevel(int peak)
{
    if (m_levelTarget) m_levelTarget(1, peak);
}

void CSoundView::ShowPlayStatus(const std::string& text, int bytePos, int dataBytes, int frames, int framesPerSecond)
{
    // The product is taken in 64 bits: 100,000,000 bytes times 25,000,000 frames would overflow an
    // int. Byte 88200 of 176400 with 44100 frames gives frame 22050, and a sound without data
    // gives 0.
    const int64_t frame = dataBytes > 0 ? static_cast<int64_t>(bytePos) * frames / dataBytes : 0;
    const std::string position = StatusTexts::Position(frame - m_sel.Start(), framesPerSecond, m_settings.statusFormat);
    SetMessageText(QString::fromStdString(text + position));
    int back = 0;
    // The text must match to the trailing space. It is tested first because TakeRestorePosition
    // hands its position out only once, and an earlier report must not use it up.
    if (text == "(Stopped) " && m_play.TakeRestorePosition(back)) SetScrollPosition(back);
}

void CSoundView::ShowStatusText(const std::string& text) { SetMessageText(QString::fromStdString(text)); }

void CSoundView::ShowWaitCursor(bool on)
{
    // Qt keeps override cursors on a stack, so each call with true needs one with false.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CSoundView::MaximizeFrame()
{
    if (m_pFrame) m_pFrame->Maximize();
}

// --- repainting -------------------------------------------------------------------------------------

void CSoundView::InvalidateView()
{
    // Needed when samples change in place: frame count and zoom stay the same then, and this
    // counter is what makes the image key differ.
    ++m_nContentVersion;
    SyncSound();
    Changed();
}

// Adapts the view after the sound has changed. The old frame count and full scale are taken before
// SyncSound overwrites them. A new channel count or full scale, such as 128 becoming 32768,
// rebuilds the lanes and the level axis; a new length goes to FollowLength or refits the time
// axis. InvalidateView runs in every case, since samples can differ at equal length.
void CSoundView::FollowSound(bool keepZoom)
{
    const int frames = m_geo.Frames();
    const int full = m_geo.Full();
    SyncSound();
    if (m_doc.Sound().GetChannels() != m_nLayoutChannels || m_geo.Full() != full) {
        ComputeLayout();
        RefitLevelAxis();
    }
    if (m_geo.Frames() != frames) {
        if (keepZoom) {
            m_geo.FollowLength(frames, WaveWidth());
            SyncScrollBars();
        } else {
            RefitTimeAxis();
        }
    }
    InvalidateView();
}

QImage CSoundView::RenderWaveArea() const
{
    const WaveMarks marks{m_sel.Start(), m_sel.End(), m_sel.Cursor()};
    const CDocSound& sound = m_doc.Sound();
    // The key gathers what the picture depends on: sound, geometry, layout, marks and both
    // counters. The play cursor is left out, so moving it does not call for a new image.
    const CWaveImage::Key key = CWaveImage::KeyOf(sound, m_geo, m_layout, marks, m_nContentVersion, m_nSettingsVersion);
    if (IsSpectrogramShown()) return m_spectrogram->Image(key);
    return m_waveImage.Image(key, sound, m_geo, m_layout, m_settings);
}

bool CSoundView::IsSpectrogramShown() const { return m_spectrogram && m_spectrogram->IsShown(); }

void CSoundView::ShowSpectrogram(bool on)
{
    // Taken before ComputeLayout, which may swap one ruler width for another. Only the width is
    // affected by that, so Rewidth is given no heights.
    const int oldWidth = WaveWidth();
    m_spectrogram->Show(on);
    ComputeLayout();
    if (m_bInitialized && oldWidth != WaveWidth()) {
        m_geo.Rewidth(oldWidth, WaveWidth());
        SyncScrollBars();
    }
    ++m_nSettingsVersion;
    update();
}

void CSoundView::paintEvent(QPaintEvent* event)
{
    SyncSound();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const QRect& wave = m_layout.wave;
    if (!wave.isEmpty()) {
        painter.drawImage(wave.topLeft(), RenderWaveArea());
        const int play = m_play.Column();
        if (play >= 0 && play < wave.width()) {
            // Inverts the pixels below, so the line shows on light and dark alike; the black of
            // fillRect has no effect. The mode is put back because the rulers and tags use the
            // same painter.
            painter.setCompositionMode(QPainter::RasterOp_NotDestination);
            painter.fillRect(QRect(wave.left() + play, wave.top(), 1, wave.height()), Qt::black);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    const CColorScheme& colors = m_settings.colors;
    const CRulerPainter rulers(m_doc.Sound(), m_geo, m_layout, m_settings);
    const bool seeker = m_doc.Switches().displaySeeker != 0;
    if (IsSpectrogramShown())
        m_spectrogram->Ruler().Paint(painter, seeker ? m_nSeekY : -1);
    else
        rulers.PaintLevelRuler(painter, seeker ? m_nSeekY : -1);
    painter.fillRect(m_layout.markerStrip, ToQColor(colors[CColorScheme::MarkerStripBackground]));
    CMarkerPainter(m_doc.Sound(), m_geo, m_layout, m_settings).PaintTags(painter);
    rulers.PaintTimeRuler(painter, seeker ? m_nSeekX : -1);
}

void CSoundView::resizeEvent(QResizeEvent* event)
{
    const QSize oldWave = m_layout.wave.size();
    ComputeLayout();
    // The old size is the base of the scaling, so a wave area that was empty gives nothing to
    // scale from.
    if (m_bInitialized && !oldWave.isEmpty()) {
        m_geo.Rescale(oldWave.width(), WaveWidth(), oldWave.height(), WaveHeight());
        SyncScrollBars();
    }
    QWidget::resizeEvent(event);
}

// A coordinate of -1 means no seeker. Only the two rulers are repainted, so following the mouse
// leaves the wave area alone.
void CSoundView::SetSeeker(int x, int y)
{
    if (x == m_nSeekX && y == m_nSeekY) return;
    m_nSeekX = x;
    m_nSeekY = y;
    update(m_layout.timeRuler);
    update(m_layout.levelRuler);
}

// --- keys and mouse -------------------------------------------------------------------------------

bool CSoundView::event(QEvent* event)
{
    // Left and Right belong to the view before any accelerator (Ctrl+Left is "Rewind" too).
    if (event->type() == QEvent::ShortcutOverride && IsCursorKey(static_cast<QKeyEvent*>(event))) {
        // Qt then delivers the key as a normal key press instead of firing the shortcut, and
        // keyPressEvent handles it.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CSoundView::keyPressEvent(QKeyEvent* event)
{
    if (!IsCursorKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = event->modifiers() & Qt::ControlModifier ? CViewCursorCommands::kLongStep : 1;
    StepCursor(event->key() == Qt::Key_Left ? -step : step, event->modifiers() & Qt::ShiftModifier);
}

void CSoundView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    m_mouse->Press(event);
}

void CSoundView::mouseMoveEvent(QMouseEvent* event) { m_mouse->Move(event); }

void CSoundView::mouseReleaseEvent(QMouseEvent* event) { m_mouse->Release(event); }

void CSoundView::mouseDoubleClickEvent(QMouseEvent* event) { m_mouse->DoubleClick(event); }

void CSoundView::leaveEvent(QEvent* event)
{
    SetSeeker(-1, -1);
    QWidget::leaveEvent(event);
}

// The menu is still open when this returns and deletes itself on closing, so the pointer is good
// only until then. Null when there is no application object or main window.
QMenu* CSoundView::ShowPopup(const char* name, const QPoint& globalPos)
{
    CSoundApp* app = TheApp();
    if (!app || !app->MainFrame()) return nullptr;
    QMenu* menu = app->MainFrame()->Commands().BuildPopup(name, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    return menu;
}

// --- status texts -----------------------------------------------------------------------------------

void CSoundView::SetMessageText(const QString& text)
{
    if (m_pFrame) m_pFrame->SetMessageText(text);
}

void CSoundView::SetStatusFormat(StatusFormat format)
{
    m_settings.statusFormat = format;
    CViewSettings::WriteStatusFormat(format);
    // Marker labels in the wave area are written in this format, so the image has to be made anew.
    ++m_nSettingsVersion;
    Changed();
}

QString CSoundView::PositionText(long long frames) const
{
    return QString::fromStdString(StatusTexts::Position(frames, m_doc.Sound().GetSamplesPerSec(), m_settings.statusFormat));
}

// Without data it returns false and leaves the arguments untouched; without a selection, end and
// length become empty while start is still filled. With a selection from frame 100 to 300 the
// length is the text for 200.
bool CSoundView::StatusPaneTexts(QString& zoom, QString& start, QString& end, QString& length) const
{
    const CDocSound& sound = m_doc.Sound();
    if (!sound.HasData()) return false;
    zoom = QString::fromStdString(StatusTexts::Zoom(sound.GetFrameCount(), m_geo.time.range, WaveWidth()));
    start = PositionText(m_sel.Start());
    const bool selection = !m_sel.IsEmpty();
    end = selection ? PositionText(m_sel.End()) : QString();
    length = selection ? PositionText(m_sel.End() - m_sel.Start()) : QString();
    return true;
}

QString CSoundView::LengthText() const { return PositionText(m_doc.Sound().GetFrameCount()); }

} // namespace velar
