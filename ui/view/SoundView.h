#pragma once
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/DocumentView.h"
#include "ui/app/CommandTarget.h"
#include "ui/view/MarkerPainter.h"
#include "ui/view/PlayCursor.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ViewLayout.h"
#include "ui/view/ViewSelection.h"
#include "settings/ViewSettings.h"
#include "ui/view/WaveImage.h"
#include "wave/OwnerView.h"

class QScrollBar;
class QToolButton;

namespace velar {

class CChildFrame;
class CSoundDoc;
class CViewCursorCommands;
class CViewEditCommands;
class CViewMarkerCommands;
class CViewMouse;
class CViewUndoCommands;
class CViewZoomCommands;
class CZoomButton;

/// The view of a sound document inside its child frame: the sound as a waveform, one lane
/// per channel, with the selection, the edit cursor, the markers, the rulers and the grid.
///
/// The view owns the geometry (CViewGeometry: the virtual time strip R and lane height V of
/// the two scroll bars), the selection and the cursor (CViewSelection), the play cursor
/// (CPlayCursor) and the display settings. Its commands come from small command maps of
/// their own, attached as extensions: zoom, cursor and selection, markers, undo. Mouse work
/// is done by CViewMouse. Drawing is done by CWavePainter (wave area, composed off screen),
/// CRulerPainter and CMarkerPainter; CWaveImage keeps the composed wave area between paints.
///
/// All positions here are frame numbers of the document's sound (0 … frame count) or
/// wave-area columns (0 … wave width − 1; the wave area starts at the view's top left).
/// Everything that changes what is shown repaints by itself.
class CSoundView : public QWidget, public CCommandTarget, public IDocumentView, public IOwnerView {
    Q_OBJECT
public:
    CSoundView(CSoundDoc& document, CChildFrame* frame);
    ~CSoundView() override;

    CSoundDoc& GetDocument() const { return m_doc; }
    CChildFrame* GetFrame() const { return m_pFrame; }

    /// Reads the settings, lays out, becomes the sound's owner view, fits the whole sound
    /// into the window and shows "Good luck!!". Runs once, when the frame has its size.
    void OnInitialUpdate();
    bool IsInitialized() const { return m_bInitialized; }
    /// Reads the display items, grid and colours again, lays out and repaints (preferences
    /// accepted).
    void ApplySettings();

    // --- selection and cursor, in frames --------------------------------------------------------
    int GetSelStart() const { return m_sel.Start(); }
    int GetSelEnd() const { return m_sel.End(); }
    bool HasSelection() const { return !m_sel.IsEmpty(); }
    /// Start or end alone; the other edge follows so that start ≤ end.
    void SetSelStart(int frame);
    void SetSelEnd(int frame);
    /// Both edges, in either order.
    void SetSelection(int a, int b);
    /// The Shift-click rule: the start moves there when the frame lies before the end, else the end.
    void MoveNearerSelectionEdge(int frame);
    int GetCursor() const { return m_sel.Cursor(); }
    int GetCursorFrame() const override { return m_sel.Cursor(); }
    void SetCursor(int frame);
    /// The last frame a selecting drag reached.
    void SetAnchor(int frame) { m_sel.SetAnchor(frame); }
    const CViewSelection& Selection() const { return m_sel; }
    /// The cursor keys: the cursor moves by that many columns (negative: left; one column is
    /// frames ÷ R frames), the selection collapses to it unless extend is set (Shift), and
    /// the view scrolls by three times the step when the cursor leaves the visible part.
    void StepCursor(int columns, bool extend);

    // --- frames and columns --------------------------------------------------------------------
    /// Frame of a wave-area column, held to 0 … frame count.
    int FrameOfColumn(int x) const { return m_geo.ClampedFrameOfColumn(x); }
    /// Wave-area column of a frame (may lie outside 0 … wave width − 1).
    int ColumnOfFrame(int frame) const { return m_geo.ColumnOfFrame(frame); }
    int WaveWidth() const { return m_layout.wave.width(); }
    int WaveHeight() const { return m_layout.wave.height(); }
    const CViewGeometry& Geometry() const { return m_geo; }
    const CViewLayout& Layout() const { return m_layout; }
    const CViewSettings& Settings() const { return m_settings; }
    StatusFormat GetStatusFormat() const { return m_settings.statusFormat; }

    // --- zoom and scrolling ----------------------------------------------------------------------
    /// Horizontal range 0 … min(frames, wave width), everything visible, position 0. Editing
    /// calls this after the length changed.
    void RefitTimeAxis();
    /// Vertical range 0 … wave height (half of it for stereo), everything visible, position 0.
    void RefitLevelAxis();
    /// Frame f becomes the left edge of the visible part.
    void ScrollToFrame(int frame);
    /// Keeps the range and moves the visible part's left edge to p (pixels of the strip).
    void SetScrollPosition(int p);
    void ScrollTimeBy(int dx);
    void ScrollLevelBy(int dy);
    void ZoomTimeIn();
    void ZoomTimeOut();
    void ZoomTimeInFull();
    /// Frames a … b fill the wave area.
    void ZoomTimeToRange(int a, int b);
    void ZoomLevelIn();
    void ZoomLevelOut();
    void ZoomLevelInFull();
    /// Refits both axes, then one frame per pixel when the document opens that way.
    void ZoomDefault();
    /// The current zoom scaled by percentages (100 keeps an axis; ≤ 0 leaves it alone).
    void ScaleZoom(double timePercent, double levelPercent);

    // --- markers -----------------------------------------------------------------------------------
    /// The marker tags in the visible part, as the marker strip shows them.
    std::vector<MarkerTag> MarkerTags() const;
    /// The tag at a column of the marker strip, if any.
    bool MarkerTagAt(int x, MarkerTag& tag) const;

    // --- playback support (the transport commands and the playback reports) -------------------
    void SetPlayToEndMark(bool on) { m_bPlayToEnd = on; }
    bool IsPlayToEndMarked() const { return m_bPlayToEnd; }
    void SetSelectionPlayingMark(bool on) { m_bSelectionPlaying = on; }
    bool IsSelectionPlayingMarked() const { return m_bSelectionPlaying; }
    /// A new playback begins: the old play cursor is dropped without a trace.
    void ForgetPlayCursor();
    /// Column of the play cursor in the wave area, −1 when none shows.
    int PlayCursorColumn() const { return m_play.Column(); }
    const CPlayCursor& PlayCursor() const { return m_play; }
    /// Where the playback levels go (the play meter): channel 0 or 1 and the peak.
    void SetLevelTarget(std::function<void(int channel, int peak)> target) { m_levelTarget = std::move(target); }

    int PlayScrolling() const override;
    void UpdatePlayCursor(int bytePos, int dataBytes, bool final) override;
    void ResetPlayCursor() override;
    void SetLeftLevel(int peak) override;
    void SetRightLevel(int peak) override;
    /// The message pane: the text and the position of bytePos from the selection start; after
    /// "(Stopped) " the view goes back to where it stood before playback scrolled it.
    void ShowPlayStatus(const std::string& text, int bytePos, int dataBytes, int frames, int framesPerSecond) override;
    void ShowStatusText(const std::string& text) override;
    void ShowWaitCursor(bool on) override;
    void MaximizeFrame() override;

    // --- repainting ---------------------------------------------------------------------------
    /// Repaints from the sound as it is now. Call it after changing samples and their summary.
    void InvalidateView() override;
    /// The same, for the core's reports (a recording was merged).
    void RepaintView() override { InvalidateView(); }
    /// After the whole sound was replaced (undo, redo): the selection and the cursor are held
    /// inside the new length, an axis whose sound changed length or lanes is refitted.
    void OnSoundReplaced() { FollowSound(false); }
    /// An edit changed the sound: selection and cursor are held inside it as for a replaced
    /// sound, but a new length keeps the zoom (see CViewGeometry::FollowLength).
    void OnSoundChanged() override { FollowSound(true); }
    /// The wave area as it is drawn now, rendered off screen.
    QImage RenderWaveArea() const;

    // --- status texts --------------------------------------------------------------------------
    /// The message pane of the child frame (nothing without one).
    void SetMessageText(const QString& text);
    /// The child frame's zoom, start, end and length panes; false when the sound has no data.
    bool StatusPaneTexts(QString& zoom, QString& start, QString& end, QString& length) const;
    /// The sound's length in the status format.
    QString LengthText() const;
    /// A position in the status format.
    QString PositionText(long long frames) const;

    // --- the pieces, for the command maps and the mouse -----------------------------------
    CViewMarkerCommands& MarkerCommands() const { return *m_markerCommands; }
    CViewCursorCommands& CursorCommands() const { return *m_cursorCommands; }
    CViewZoomCommands& ZoomCommands() const { return *m_zoomCommands; }
    CViewMouse& Mouse() const { return *m_mouse; }
    CZoomButton* TimeZoomButton() const { return m_timeZoom; }
    CZoomButton* LevelZoomButton() const { return m_levelZoom; }
    QToolButton* Zoomer() const { return m_zoomer; }
    QScrollBar* TimeScrollBar() const { return m_hScroll; }
    /// Opens one of the view's pop-up menus at a point of the screen; nullptr without a main window.
    class QMenu* ShowPopup(const char* name, const QPoint& globalPos);
    /// The seeker lines follow the mouse: a wave-area column and a row (−1 hides either).
    void SetSeeker(int x, int y);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ComputeLayout();
    void SyncScrollBars();
    /// After the sound changed: selection and cursor held inside it, a new channel count or
    /// depth laid out, a new length refitted or (keepZoom) followed at the same zoom.
    void FollowSound(bool keepZoom);
    void SetStatusFormat(StatusFormat format);
    void SyncSound();
    void Changed();
    void ConnectScrollBars();

    CSoundDoc& m_doc;
    CChildFrame* m_pFrame;
    CViewGeometry m_geo;
    CViewLayout m_layout;
    CViewSettings m_settings;
    CViewSelection m_sel;
    CPlayCursor m_play;
    bool m_bPlayToEnd = false;
    bool m_bSelectionPlaying = false;
    bool m_bInitialized = false;
    int m_nLayoutChannels = 0;
    int m_nSeekX = -1;
    int m_nSeekY = -1;
    uint64_t m_nContentVersion = 0;
    uint64_t m_nSettingsVersion = 0;
    std::function<void(int, int)> m_levelTarget;
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
    CZoomButton* m_timeZoom = nullptr;
    CZoomButton* m_levelZoom = nullptr;
    QToolButton* m_zoomer = nullptr;
    std::unique_ptr<CViewMouse> m_mouse;
    std::unique_ptr<CViewZoomCommands> m_zoomCommands;
    std::unique_ptr<CViewCursorCommands> m_cursorCommands;
    std::unique_ptr<CViewMarkerCommands> m_markerCommands;
    std::unique_ptr<CViewUndoCommands> m_undoCommands;
    std::unique_ptr<CViewEditCommands> m_editCommands;
    mutable CWaveImage m_waveImage;
};

} // namespace velar
