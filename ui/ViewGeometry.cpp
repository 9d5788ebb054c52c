/*
 * Converts between frames or sample values and pixels through two scroll axes. The refits make an
 * axis show everything, Rescale carries it over to a new window size, and the mapping methods read
 * the result. SetSound has to supply the frame count before the time axis is fitted or scaled.
 */
#include "ui/ViewGeometry.h"

#include <algorithm>
#include <limits>

namespace velar {

void ScrollAxis::Set(int newRange, int newPos)
{
    range = std::max(0, newRange);
    // MaxPos depends on the range, so the new range is stored first.
    pos = std::clamp(newPos, 0, MaxPos());
}

void CViewGeometry::RefitTimeAxis(int waveWidth)
{
    time.range = std::max(0, std::min(m_frames, waveWidth));
    time.ShowEverything();
    time.pos = 0;
}

void CViewGeometry::RefitLevelAxis(int waveHeight, int channels)
{
    level.range = std::max(0, channels == 2 ? waveHeight / 2 : waveHeight);
    level.ShowEverything();
    level.pos = 0;
}

namespace {

void ScaleAxis(ScrollAxis& axis, int from, int to, int limit)
{
    if (from <= 0 || to <= 0) return;
    auto scale = [from, to](int v) { return static_cast<int>(static_cast<int64_t>(v) * to / from); };
    // Asked before the range changes, as the answer compares page with range. When zoomed in,
    // going from 800 to 1200 pixels turns page 400 and position 100 into 600 and 150.
    const bool everything = axis.ShowsEverything();
    axis.range = std::min(scale(axis.range), limit);
    if (everything) {
        axis.ShowEverything();
        axis.pos = 0;
        return;
    }
    axis.page = std::max(1, scale(axis.page));
    axis.Set(axis.range, scale(axis.pos));
}

} // namespace

void CViewGeometry::Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight)
{
    // The time strip never gets wider than one pixel per frame: beyond that the end-of-data
    // line and the waveform's columns would no longer agree.
    ScaleAxis(time, oldWidth, newWidth, m_frames);
    ScaleAxis(level, oldHeight, newHeight, std::numeric_limits<int>::max());
}

int CViewGeometry::FrameOfColumn(int x) const
{
    if (time.range == 0) return 0;
    // With 8000 frames, range 800 and position 100, column 5 is frame 1050.
    return static_cast<int>((static_cast<int64_t>(time.pos) + x) * m_frames / time.range);
}

int CViewGeometry::ColumnOfFrame(int f) const
{
    if (m_frames == 0) return -time.pos;
    return static_cast<int>(static_cast<int64_t>(f) * time.range / m_frames) - time.pos;
}

int CViewGeometry::RowOfValue(int value, int h) const
{
    const int visible = std::min(level.page, level.range);
    if (visible <= 0 || m_full <= 0) return h / 2;
    // Single precision, as the display has always computed it.
    const float scaled = -static_cast<float>(value) * static_cast<float>(level.range) / static_cast<float>(visible) /
                         static_cast<float>(m_full);
    // With full scale 65536, h 200, everything visible and position 0, value 16384 lands on row 50
    // and value 0 on row 100.
    int row = static_cast<int>((scaled + 0.5f) * static_cast<float>(h)) - level.pos + (level.range - visible) / 2;
    if (row < 0) row = -2;
    if (row >= h) row = h;
    return row;
}

} // namespace velar
