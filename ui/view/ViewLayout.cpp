/*
 * Divides the client area among the scroll bars, buttons, rulers, marker strip and wave lanes.
 * Compute works upward from the bar at the bottom, and what the strips and rulers leave is the
 * wave area. LaneSeparator depends on the wave height and lane count Compute stored.
 */
#include "ui/view/ViewLayout.h"

#include <algorithm>

namespace velar {
namespace {

// Rectangles from edges with the right and bottom edges excluded, as the layout rules give them.
QRect Edges(int left, int top, int right, int bottom)
{
    // In a window too small for its parts a rectangle becomes empty instead of getting a negative
    // size.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

} // namespace

void CViewLayout::Compute(int width, int height, bool verticalRuler, bool horizontalRuler, int channels, int verticalRulerWidth)
{
    client = QRect(0, 0, width, height);
    const int barTop = height - kBarHeight;
    hScroll = Edges(2 * kButtonWidth, barTop, width - kCornerWidth, height);
    timeZoomButton = QRect(0, barTop, kButtonWidth, kBarHeight);
    levelZoomButton = QRect(kButtonWidth, barTop, kButtonWidth, kBarHeight);
    zoomer = Edges(width - kCornerWidth, barTop, width, height);
    vScroll = Edges(width - 16, 0, width, height);

    int waveRight = width;
    int waveBottom = height - kBarHeight - kMarkerStrip;
    if (verticalRuler) waveRight -= verticalRulerWidth;
    if (horizontalRuler) waveBottom -= kRulerSize;
    waveRight = std::max(0, waveRight);
    waveBottom = std::max(0, waveBottom);
    wave = Edges(0, 0, waveRight, waveBottom);
    levelRuler = Edges(waveRight, 0, width, waveBottom);
    markerStrip = Edges(0, waveBottom, width, waveBottom + kMarkerStrip);
    // Without a horizontal ruler the strip's bottom already meets barTop, so this height is 0.
    timeRuler = Edges(0, waveBottom + kMarkerStrip, width, std::max(waveBottom + kMarkerStrip, barTop));

    // Lanes in wave-area coordinates: the off-screen image covers W only.
    laneCount = channels == 2 ? 2 : 1;
    const int h = wave.height();
    if (laneCount == 1) {
        lanes[0] = Edges(0, 0, wave.width(), h);
        lanes[1] = QRect();
    } else {
        // For h = 301 the lanes are rows 0 … 147 and 151 … 300. The three rows between belong to
        // LaneSeparator, which repeats these offsets and has to change with them.
        const int middle = h / 2;
        lanes[0] = Edges(0, 0, wave.width(), middle - 2);
        lanes[1] = Edges(0, middle + 1, wave.width(), h);
    }
}

QRect CViewLayout::LaneSeparator() const
{
    if (laneCount != 2) return {};
    const int middle = wave.height() / 2;
    return Edges(0, middle - 2, wave.width(), middle + 1);
}

} // namespace velar
