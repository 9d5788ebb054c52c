#pragma once
#include <QRect>

namespace velar {

/// Where everything of the waveform view stands, recomputed on every resize. All rectangles
/// are in the view's client coordinates.
struct CViewLayout {
    static constexpr int kBarHeight = 22;     ///< the horizontal scroll bar and its buttons
    static constexpr int kButtonWidth = 22;   ///< each zoom button
    static constexpr int kCornerWidth = 20;   ///< the zoomer right of the scroll bar
    static constexpr int kRulerSize = 20;     ///< depth of either ruler
    static constexpr int kMarkerStrip = 10;   ///< height of the marker strip

    QRect client;
    QRect wave;        ///< the wave area W
    QRect levelRuler;  ///< right of W
    QRect markerStrip; ///< below W
    QRect timeRuler;   ///< below the marker strip (empty without the horizontal ruler)
    QRect hScroll;
    QRect vScroll;     ///< right edge, full height; the bar starts hidden
    QRect timeZoomButton;
    QRect levelZoomButton;
    QRect zoomer;
    QRect lanes[2];    ///< one lane for mono, two for stereo
    int laneCount = 1;

    /// Lays the view out for a client size, the two rulers and the channel count; the vertical
    /// ruler is that wide when shown (the spectrogram's labels take more room).
    void Compute(int width, int height, bool verticalRuler, bool horizontalRuler, int channels, int verticalRulerWidth = kRulerSize);
    /// The 3-pixel bar between the two lanes of a stereo sound, in wave-area coordinates.
    QRect LaneSeparator() const;
};

} // namespace velar
