#pragma once
#include <cstdint>

namespace velar {

/// One scroll bar's state as the view keeps it: range 0 … range, the page (how much of the
/// range is visible; larger than the range when everything is) and the position of the
/// visible part's first unit.
struct ScrollAxis {
    int range = 0;
    int page = 1;
    int pos = 0;
    /// The largest position the bar allows.
    int MaxPos() const { return page > range ? 0 : range - page + 1; }
    bool ShowsEverything() const { return page > range; }
    /// Range and position together; the position is kept inside the range. The page stays.
    void Set(int newRange, int newPos);
    /// The page that shows everything.
    void ShowEverything() { page = range + 1; }
};

/// The geometry of the waveform view: the time axis is a virtual strip of R pixels for the
/// whole sound (the horizontal bar's range), the level axis a virtual lane height V (the
/// vertical bar's range). Zooming changes the ranges, scrolling the positions; frames per
/// pixel are always frames ÷ R. Products are 64-bit, divisions truncate.
class CViewGeometry {
public:
    ScrollAxis time;  ///< R, G, P
    ScrollAxis level; ///< V, Q, S

    /// The sound's frame count and full scale plus one (256 or 65536).
    void SetSound(int frames, int fullScalePlusOne)
    {
        m_frames = frames;
        m_full = fullScalePlusOne;
    }
    int Frames() const { return m_frames; }
    int Full() const { return m_full; }

    /// Range 0 … min(frames, wave-area width), everything visible, position 0.
    void RefitTimeAxis(int waveWidth);
    /// Range 0 … the lane's height (half the wave area for stereo), everything visible.
    void RefitLevelAxis(int waveHeight, int channels);

    /// Scales both axes to a resized wave area (width ratio for time, height ratio for level);
    /// an axis that showed everything keeps doing so.
    void Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight);

    /// Frame of wave-area column x: (P + x) × frames ÷ R; 0 when R is 0.
    int FrameOfColumn(int x) const;
    /// Column of frame f: f × R ÷ frames − P.
    int ColumnOfFrame(int f) const;
    /// Lane row of a sample value in a lane of height h; rows above the lane are −2, rows
    /// below it h.
    int RowOfValue(int value, int h) const;
    /// Row of the centre line inside a lane of height h.
    int CentreRow(int h) const { return (level.range - level.page) / 2 + h / 2 - level.pos; }
    /// Frames per pixel, frames ÷ R (0 when R is 0).
    int FramesPerPixel() const { return time.range > 0 ? m_frames / time.range : 0; }

private:
    int m_frames = 0;
    int m_full = 65536;
};

} // namespace velar
