/*
 * Shows a sound as a waveform widget: m_layout holds the rectangles, m_geo maps frames and levels
 * to pixels, and painting, scroll bars and status texts read both. The selection, cursor and
 * scroll setters clamp their value, store it and call update(), so the drawing itself happens
 * later in paintEvent. OnInitialUpdate needs the widget's final size, because the layout is
 * computed from it and the two axes are fitted to the layout. The scroll bars mirror m_geo; only
 * the horizontal one reports back.
 */
#include "ui/SoundView.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "document/SoundDoc.h"
#include "ui/ChildFrame.h"
#include "ui/CommandIds.h"
#include "ui/StatusTexts.h"
#include "ui/WavePainter.h"

namespace velar {
namespace {

QColor ToQColor(const SlotColor& c) { return QColor(c.r, c.g, c.b); }

// The caption serves as both object name and tooltip, and the icon is a bare file name:
// "view-zoomer" becomes ":/icons/view-zoomer.svg". The parent owns the button.
QToolButton* MakeButton(QWidget* parent, const char* caption, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(caption));
    button->setToolTip(QString::fromLatin1(caption));
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(icon))));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    // Zooming from the buttons comes with the zoom commands.
    button->setEnabled(false);
    return button;
}

} // namespace

CSoundView::CSoundView(CSoundDoc& document, CChildFrame* frame) : QWidget(nullptr), m_doc(document), m_pFrame(frame)
{
    setObjectName(QStringLiteral("SoundView"));
    // Qt no longer clears the background before a paint, so paintEvent is responsible for the
    // pixels that no child widget covers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 90);
    // The view takes the keys; its bars and buttons are worked with the mouse only.
    setFocusPolicy(Qt::StrongFocus);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("TimeScroll"));
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("LevelScroll"));
    // While hidden, the bar is still placed by ComputeLayout and still fed by SyncScrollBars.
    m_vScroll->hide();
    m_hScroll->setFocusPolicy(Qt::NoFocus);
    m_vScroll->setFocusPolicy(Qt::NoFocus);
    m_timeZoom = MakeButton(this, "TimeZoom", "view-time-zoom-in");
    m_levelZoom = MakeButton(this, "LevelZoom", "view-level-zoom-in");
    m_zoomer = MakeButton(this, "Zoomer", "view-zoomer");
    // A report of the position the geometry already holds is dropped; the rest go through
    // SetScrollPosition, which clamps them.
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int p) {
        if (p != m_geo.time.pos) SetScrollPosition(p);
    });

    // The handlers store a format and the updaters compare against that same field, so at most one
    // of the three items is checked, like a radio group.
    OnCommand(ID_STATUS_FORMAT_SAMPLE, [this] { SetStatusFormat(StatusFormat::Samples); });
    OnCommand(ID_STATUS_FORMAT_TIME, [this] { SetStatusFormat(StatusFormat::Time); });
    OnCommand(ID_STATUS_FORMAT_SECOND, [this] { SetStatusFormat(StatusFormat::Seconds); });
    OnUpdate(ID_STATUS_FORMAT_SAMPLE, [this](CommandState& s) { s.SetCheck(m_settings.statusFormat == StatusFormat::Samples); });
    OnUpdate(ID_STATUS_FORMAT_TIME, [this](CommandState& s) { s.SetCheck(m_settings.statusFormat == StatusFormat::Time); });
    OnUpdate(ID_STATUS_FORMAT_SECOND, [this](CommandState& s) { s.SetCheck(m_settings.statusFormat == StatusFormat::Seconds); });
}

CSoundView::~CSoundView()
{
    // Another view of the same document may have taken either role, so each pointer is cleared
    // only while it still names this view. The document must outlive the view for this to work.
    if (m_doc.Sound().GetOwnerView() == this) m_doc.Sound().SetOwnerView(nullptr);
    if (m_doc.GetFirstView() == this) m_doc.SetFirstView(nullptr);
}

// The geometry holds no reference to the sound, only copies of these two numbers, so they have to
// be handed over again whenever the sound may have changed.
void CSoundView::SyncSound()
{
    const CDocSound& sound = m_doc.Sound();
    m_geo.SetSound(sound.GetFrameCount(), static_cast<int>(sound.GetFullScale()) + 1);
}

void CSoundView::OnInitialUpdate()
{
    // A second call must not refit the axes, which would throw away the user's zoom and scroll
    // position.
    if (m_bInitialized) return;
    m_settings.ReadDisplayItems();
    m_settings.ReadGrid();
    // The ruler switches read above decide how much room the wave area gets, and both refits below
    // take their size from this layout.
    ComputeLayout();
    m_doc.Sound().SetOwnerView(this);
    SyncSound();
    RefitTimeAxis();
    RefitLevelAxis();
    m_settings.ReadColors();
    m_settings.ReadStatusFormat();
    // Time zoom in full ("OPEN AND FULL TIME ZOOM") arrives with the zoom commands.
    m_bInitialized = true;
    if (m_pFrame) m_pFrame->SetMessageText(QStringLiteral("Good luck!!"));
    update();
}

// The display items come before the layout because they can move its rectangles; colours only
// matter to the repaint. The status format is left as it is.
void CSoundView::ApplySettings()
{
    m_settings.ReadDisplayItems();
    m_settings.ReadGrid();
    ComputeLayout();
    m_settings.ReadColors();
    update();
}

// No Qt layout manager is involved: the child widgets sit exactly where the computed rectangles
// put them, so a change of size or rulers shows only after this has run.
void CSoundView::ComputeLayout()
{
    m_layout.Compute(width(), height(), m_settings.verticalRuler, m_settings.horizontalRuler, m_doc.Sound().GetChannels());
    m_hScroll->setGeometry(m_layout.hScroll);
    m_vScroll->setGeometry(m_layout.vScroll);
    m_timeZoom->setGeometry(m_layout.timeZoomButton);
    m_levelZoom->setGeometry(m_layout.levelZoomButton);
    m_zoomer->setGeometry(m_layout.zoomer);
}

void CSoundView::SyncScrollBars()
{
    // Shrinking the range can make the bar clamp its old value and emit valueChanged. Unblocked,
    // that would re-enter SetScrollPosition and overwrite the position about to be written.
    const QSignalBlocker block(m_hScroll);
    m_hScroll->setRange(0, m_geo.time.MaxPos());
    // With everything visible the page is range + 1: for range 800 the page is 801, the maximum
    // position 0 and the step 800. The lower bound of 1 covers an empty sound, whose range is 0.
    m_hScroll->setPageStep(std::max(1, std::min(m_geo.time.page, m_geo.time.range)));
    m_hScroll->setValue(m_geo.time.pos);
    const QSignalBlocker blockV(m_vScroll);
    m_vScroll->setRange(0, m_geo.level.MaxPos());
    m_vScroll->setPageStep(std::max(1, std::min(m_geo.level.page, m_geo.level.range)));
    m_vScroll->setValue(m_geo.level.pos);
}

// The frame count limits the range, so it is brought up to date first. A million frames in an 800
// pixel wave area give range 800, page 801 and position 0.
void CSoundView::RefitTimeAxis()
{
    SyncSound();
    m_geo.RefitTimeAxis(m_layout.wave.width());
    SyncScrollBars();
    update();
}

void CSoundView::RefitLevelAxis()
{
    m_geo.RefitLevelAxis(m_layout.wave.height(), m_doc.Sound().GetChannels());
    SyncScrollBars();
    update();
}

void CSoundView::SetScrollPosition(int p)
{
    // Set limits p to the axis, and the bar then receives the limited value, not the requested
    // one.
    m_geo.time.Set(m_geo.time.range, p);
    SyncScrollBars();
    update();
}

// Keeps start <= end by dragging the end along: with 100 to 200 selected, a start of 300 gives the
// empty selection 300 to 300. The frame count itself is a valid position, just after the last
// frame. Setting both ends works in either order.
void CSoundView::SetSelStart(int frame)
{
    m_nSelStart = std::clamp(frame, 0, m_doc.Sound().GetFrameCount());
    m_nSelEnd = std::max(m_nSelEnd, m_nSelStart);
    update();
}

// The mirror of SetSelStart: with 100 to 200 selected, an end of 50 pulls the start down to 50.
void CSoundView::SetSelEnd(int frame)
{
    m_nSelEnd = std::clamp(frame, 0, m_doc.Sound().GetFrameCount());
    m_nSelStart = std::min(m_nSelStart, m_nSelEnd);
    update();
}

void CSoundView::SetCursor(int frame)
{
    m_nCursor = std::clamp(frame, 0, m_doc.Sound().GetFrameCount());
    update();
}

// Range, page and position of both axes stay untouched, so an edit does not scroll the view.
void CSoundView::InvalidateView()
{
    SyncSound();
    update();
}

void CSoundView::MaximizeFrame()
{
    if (m_pFrame) m_pFrame->showMaximized();
}

// The format is saved at once, not on closing. Other open views keep the format in their own
// m_settings.
void CSoundView::SetStatusFormat(StatusFormat format)
{
    m_settings.statusFormat = format;
    CViewSettings::WriteStatusFormat(format);
    update();
}

QImage CSoundView::RenderWaveArea() const
{
    const CWavePainter painter(m_doc.Sound(), m_geo, m_layout, m_settings);
    // The image is a mutable member so that this const method can reuse it from paint to paint.
    // The returned QImage shares its pixels until one side is written to.
    painter.Paint(m_waveImage, {m_nSelStart, m_nSelEnd, m_nCursor});
    return m_waveImage;
}

void CSoundView::paintEvent(QPaintEvent*)
{
    // The sound's length may have changed since the last InvalidateView, and the column mapping
    // must not use an outdated frame count.
    SyncSound();
    QPainter painter(this);
    if (!m_layout.wave.isEmpty()) painter.drawImage(m_layout.wave.topLeft(), RenderWaveArea());
    // The rulers' ticks and the marker tags are drawn over these backgrounds by the ruler code.
    const CColorScheme& colors = m_settings.colors;
    painter.fillRect(m_layout.levelRuler, ToQColor(colors[CColorScheme::LevelRulerBackground]));
    painter.fillRect(m_layout.markerStrip, ToQColor(colors[CColorScheme::MarkerStripBackground]));
    painter.fillRect(m_layout.timeRuler, ToQColor(colors[CColorScheme::TimeRulerBackground]));
}

void CSoundView::resizeEvent(QResizeEvent* event)
{
    // Taken before ComputeLayout overwrites it, as Rescale needs the ratio of old to new size.
    const QSize oldWave = m_layout.wave.size();
    ComputeLayout();
    // Before the initial update the axes are not fitted yet, and an empty old area gives no ratio
    // to scale by.
    if (m_bInitialized && !oldWave.isEmpty()) {
        m_geo.Rescale(oldWave.width(), m_layout.wave.width(), oldWave.height(), m_layout.wave.height());
        SyncScrollBars();
    }
    QWidget::resizeEvent(event);
}

// On false the four strings are left untouched, so the caller has to clear them itself.
bool CSoundView::StatusPaneTexts(QString& zoom, QString& start, QString& end, QString& length) const
{
    const CDocSound& sound = m_doc.Sound();
    if (!sound.HasData()) return false;
    const double fps = sound.GetSamplesPerSec();
    const StatusFormat f = m_settings.statusFormat;
    zoom = QString::fromStdString(StatusTexts::Zoom(sound.GetFrameCount(), m_geo.time.range, m_layout.wave.width()));
    start = QString::fromStdString(StatusTexts::Position(m_nSelStart, fps, f));
    // With start equal to end there is only a position to report, so the end and length texts stay
    // empty.
    const bool selection = m_nSelStart != m_nSelEnd;
    end = selection ? QString::fromStdString(StatusTexts::Position(m_nSelEnd, fps, f)) : QString();
    length = selection ? QString::fromStdString(StatusTexts::Position(m_nSelEnd - m_nSelStart, fps, f)) : QString();
    return true;
}

QString CSoundView::LengthText() const
{
    const CDocSound& sound = m_doc.Sound();
    return QString::fromStdString(StatusTexts::Position(sound.GetFrameCount(), sound.GetSamplesPerSec(), m_settings.statusFormat));
}

} // namespace velar
