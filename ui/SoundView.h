#pragma once
#include <QImage>
#include <QWidget>

#include "document/DocumentView.h"
#include "ui/CommandTarget.h"
#include "ui/ViewGeometry.h"
#include "ui/ViewLayout.h"
#include "ui/ViewSettings.h"
#include "wave/OwnerView.h"

class QScrollBar;
class QToolButton;

namespace velar {

class CChildFrame;
class CSoundDoc;

/// The view of a sound document inside its child frame: the sound as a waveform, one lane
/// per channel, with the selection and the edit cursor. It owns the geometry (the virtual
/// time strip and lane height of the two scroll bars), the selection and the cursor, and the
/// display settings. Drawing is done by CWavePainter into an off-screen image of the wave
/// area; the strips around it (rulers, marker strip) are filled in their colours here.
class CSoundView : public QWidget, public CCommandTarget, public IDocumentView, public IOwnerView {
    Q_OBJECT
public:
    CSoundView(CSoundDoc& document, CChildFrame* frame);
    ~CSoundView() override;

    CSoundDoc& GetDocument() const { return m_doc; }

    /// Reads the settings, lays out, becomes the sound's owner view, fits the whole sound
    /// into the window and shows "Good luck!!". Runs once, when the frame has its size.
    void OnInitialUpdate();
    bool IsInitialized() const { return m_bInitialized; }
    /// Reads the display items, grid and colours again and repaints (preferences accepted).
    void ApplySettings();

    // --- selection and cursor, in frames ---------------------------------------------------
    int GetSelStart() const override { return m_nSelStart; }
    int GetSelEnd() const override { return m_nSelEnd; }
    void SetSelStart(int frame);
    void SetSelEnd(int frame);
    int GetCursor() const { return m_nCursor; }
    void SetCursor(int frame);

    // --- geometry ------------------------------------------------------------------------------
    /// Horizontal range 0 … min(frames, wave width), everything visible, position 0.
    void RefitTimeAxis();
    /// Vertical range 0 … wave height (half of it for stereo), everything visible, position 0.
    void RefitLevelAxis();
    /// Keeps the range and moves the visible part's left edge to p.
    void SetScrollPosition(int p);
    const CViewGeometry& Geometry() const { return m_geo; }
    const CViewLayout& Layout() const { return m_layout; }
    const CViewSettings& Settings() const { return m_settings; }
    StatusFormat GetStatusFormat() const { return m_settings.statusFormat; }

    /// The wave area as it is drawn now, rendered off screen.
    QImage RenderWaveArea() const;

    // --- what the document asks of its view ----------------------------------------------------
    void InvalidateView() override;
    void MaximizeFrame() override;

    // --- status texts -----------------------------------------------------------------------
    /// The child frame's zoom, start, end and length panes; false when the sound has no data.
    bool StatusPaneTexts(QString& zoom, QString& start, QString& end, QString& length) const;
    /// The sound's length in the status format.
    QString LengthText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ComputeLayout();
    void SyncScrollBars();
    void SetStatusFormat(StatusFormat format);
    void SyncSound();

    CSoundDoc& m_doc;
    CChildFrame* m_pFrame;
    CViewGeometry m_geo;
    CViewLayout m_layout;
    CViewSettings m_settings;
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
    int m_nCursor = 0;
    int m_nAnchor = 0;
    bool m_bInitialized = false;
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QToolButton* m_timeZoom = nullptr;
    QToolButton* m_levelZoom = nullptr;
    QToolButton* m_zoomer = nullptr;
    mutable QImage m_waveImage;
};

} // namespace velar
