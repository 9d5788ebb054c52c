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
///
/// The zoom operations take the wave area's width w or height h in pixels. Each sets the new
/// range and position together (the position kept inside the range) and leaves the page as
/// it was; each returns false when it changed nothing.
class CViewGeometry {
public:
    ScrollAxis time;  ///< R, G, P
    ScrollAxis level; ///< V, Q, S

    /// Level zoom in stops at this many times the wave area's height.
    static constexpr int kMaxLevelFactor = 20;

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
    /// After an edit changed the length from oldFrames (SetSound has the new one): a sound that
    /// showed whole, or that now fits the wave area, is refitted; otherwise the frames per
    /// pixel and the scroll position stay.
    void FollowLength(int oldFrames, int waveWidth);
    /// Range 0 … the lane's height (half the wave area for stereo), everything visible.
    void RefitLevelAxis(int waveHeight, int channels);

    // --- time zoom (nothing happens to a sound without frames) -------------------------------
    /// R' = min(2R, frames); the selection start goes to the middle of the page.
    bool ZoomTimeIn(int selStart);
    /// R' = max(R ÷ 2, min(w, frames)): stops once the whole sound fits the wave area.
    bool ZoomTimeOut(int selStart, int waveWidth);
    /// One frame per pixel, the selection start near the middle.
    bool ZoomTimeInFull(int selStart, int waveWidth);
    /// Frames a … b fill the wave area (at most one frame per pixel), a at the left edge.
    bool ZoomTimeToRange(int a, int b, int waveWidth);
    /// R' = trunc(R × percent ÷ 100), kept between the whole sound in the wave area and one
    /// frame per pixel; the selection start keeps its place on the strip.
    bool ScaleTime(double percent, int selStart, int waveWidth);

    // --- level zoom ----------------------------------------------------------------------------
    /// V' = min(1.5 V, 20 h), centred.
    bool ZoomLevelIn(int waveHeight);
    /// V' = V ÷ 1.5, not below h ÷ channels; only while channels × V > h.
    bool ZoomLevelOut(int waveHeight, int channels);
    /// V' = 20 h, centred.
    bool ZoomLevelInFull(int waveHeight);
    /// V' = trunc(V × percent ÷ 100), kept between h ÷ channels and 20 h, centred.
    bool ScaleLevel(double percent, int waveHeight, int channels);

    // --- scrolling -------------------------------------------------------------------------------
    /// Frame f becomes the left edge (when the strip has at most one pixel per frame): the
    /// range becomes min(R, frames) and the position f × that range ÷ frames.
    bool ScrollToFrame(int f);
    /// The time position moves by dx pixels, kept inside the range.
    bool ScrollTimeBy(int dx) { return SetTimePos(time.pos + dx); }
    bool SetTimePos(int p);
    /// The level position moves by dy pixels, kept inside the range.
    bool ScrollLevelBy(int dy);

    /// Scales both axes to a resized wave area (width ratio for time, height ratio for level);
    /// an axis that showed everything keeps doing so.
    void Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight);
    /// The wave area got narrower or wider by a ruler, not by the window: a time axis that
    /// showed the whole sound is fitted to the new width, any other keeps its frames per pixel
    /// and its left edge (the page follows the width), so going back restores it exactly.
    void Rewidth(int oldWidth, int newWidth);

    // --- coordinates -------------------------------------------------------------------------------
    /// Frame of wave-area column x: (P + x) × frames ÷ R; 0 when R is 0.
    int FrameOfColumn(int x) const;
    /// The same, held to 0 … frames.
    int ClampedFrameOfColumn(int x) const;
    /// Column of frame f: f × R ÷ frames − P.
    int ColumnOfFrame(int f) const { return StripOfFrame(f) - time.pos; }
    /// Place of frame f on the whole strip: f × R ÷ frames (0 without frames).
    int StripOfFrame(int f) const;
    /// Frames that n columns span: n × frames ÷ R (0 when R is 0).
    int FramesOfColumns(int n) const;
    /// Lane row of a sample value in a lane of height h; rows above the lane are −2, rows
    /// below it h.
    int RowOfValue(int value, int h) const;
    /// Row of the centre line inside a lane of height h.
    int CentreRow(int h) const { return (level.range - level.page) / 2 + h / 2 - level.pos; }
    /// Frames per pixel, frames ÷ R (0 when R is 0).
    int FramesPerPixel() const { return time.range > 0 ? m_frames / time.range : 0; }
    /// Virtual lane height ÷ visible height, 1 when smaller.
    double LevelFactor() const;

private:
    bool SetTime(int64_t range, int64_t pos);
    bool SetLevel(int64_t range, int64_t pos);

    int m_frames = 0;
    int m_full = 65536;
};

} // namespace velar
