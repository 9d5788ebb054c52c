/*
 * Converts between frames or sample values and pixels, and changes zoom and scroll. The zoom
 * methods work out a range and position in 64 bits and pass them to SetTime or SetLevel, which
 * narrow them to int, let ScrollAxis::Set hold the position inside the range and report whether
 * anything changed. The page is left alone there; only the refit, Rescale and Rewidth paths alter
 * it. SetSound has to come first, as the time methods divide by or limit to the frame count.
 */
#include "ui/view/ViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velar {
namespace {

constexpr int64_t kIntMax = std::numeric_limits<int>::max();

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int ToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kIntMax, kIntMax)); }

} // namespace

void ScrollAxis::Set(int newRange, int newPos)
{
    // The range goes first because MaxPos reads it: with range 1000 and page 400, a position of
    // 900 is held to 601.
    range = std::max(0, newRange);
    pos = std::clamp(newPos, 0, MaxPos());
}

void CViewGeometry::RefitTimeAxis(int waveWidth)
{
    // The strip is never wider than the sound has frames: 300 frames in 800 pixels give range 300
    // and page 301.
    time.range = std::max(0, std::min(m_frames, waveWidth));
    time.ShowEverything();
    time.pos = 0;
}

void CViewGeometry::FollowLength(int oldFrames, int waveWidth)
{
    // Also keeps the division below from an old length of 0.
    if (oldFrames <= 0 || time.ShowsEverything() || m_frames <= waveWidth) {
        RefitTimeAxis(waveWidth);
        return;
    }
    // Range and length grow by the same ratio: range 2000 for 100000 frames becomes 3000 for
    // 150000, still 50 frames per pixel.
    const int64_t range = static_cast<int64_t>(time.range) * m_frames / oldFrames;
    SetTime(std::clamp<int64_t>(range, std::min(waveWidth, m_frames), m_frames), time.pos);
}

void CViewGeometry::RefitLevelAxis(int waveHeight, int channels)
{
    level.range = std::max(0, channels == 2 ? waveHeight / 2 : waveHeight);
    level.ShowEverything();
    level.pos = 0;
}

bool CViewGeometry::SetTime(int64_t range, int64_t pos)
{
    const ScrollAxis before = time;
    time.Set(ToInt(range), ToInt(pos));
    // Compared after clamping, so a request that ends up at the old values returns false.
    return time.range != before.range || time.pos != before.pos;
}

bool CViewGeometry::SetLevel(int64_t range, int64_t pos)
{
    const ScrollAxis before = level;
    level.Set(ToInt(range), ToInt(pos));
    return level.range != before.range || level.pos != before.pos;
}

bool CViewGeometry::ZoomTimeIn(int selStart)
{
    if (m_frames <= 0) return false;
    const int64_t range = std::min<int64_t>(2LL * time.range, m_frames);
    // The selection start's place on the new strip, less half a page. With 100000 frames, range
    // 1000, page 801 and the start at 50000, the range becomes 2000 and the position 1000 − 400 =
    // 600.
    return SetTime(range, static_cast<int64_t>(selStart) * range / m_frames - time.page / 2);
}

bool CViewGeometry::ZoomTimeOut(int selStart, int waveWidth)
{
    if (m_frames <= 0) return false;
    // Halving below the wave width would give a short sound more pixels than frames.
    const int64_t range = std::max<int64_t>(time.range / 2, std::min(waveWidth, m_frames));
    return SetTime(range, static_cast<int64_t>(selStart) * range / m_frames - time.page / 2);
}

bool CViewGeometry::ZoomTimeInFull(int selStart, int waveWidth)
{
    if (m_frames <= 0) return false;
    // With one pixel per frame, a frame's number is its place on the strip.
    return SetTime(m_frames, static_cast<int64_t>(selStart) - (waveWidth - 20) / 2);
}

bool CViewGeometry::ZoomTimeToRange(int a, int b, int waveWidth)
{
    if (m_frames <= 0 || b <= a || waveWidth <= 0) return false;
    // For 800 pixels, 100000 frames and a … b = 20000 … 24000 the range is 20000 (5 frames per
    // pixel) and the position 4000. The cap takes effect when b − a is smaller than the width.
    const int64_t range = std::min<int64_t>(static_cast<int64_t>(waveWidth) * m_frames / (static_cast<int64_t>(b) - a), m_frames);
    return SetTime(range, static_cast<int64_t>(a) * range / m_frames);
}

bool CViewGeometry::ScaleTime(double percent, int selStart, int waveWidth)
{
    // Written as a negation so that NaN is refused too.
    if (m_frames <= 0 || !(percent > 0)) return false;
    const double wanted = std::trunc(static_cast<double>(time.range) * percent / 100.0);
    // Never above m_frames, as std::clamp needs its lower bound not to exceed the upper.
    const int64_t low = std::min(std::max(waveWidth, 1), m_frames);
    // The cap at 1e15 comes before the cast, because converting a double too large for int64_t is
    // undefined.
    const int64_t range = std::clamp<int64_t>(static_cast<int64_t>(std::min(wanted, 1e15)), low, m_frames);
    // No half page is taken off here: the selection start goes to the left edge, as far as the
    // range allows.
    return SetTime(range, static_cast<int64_t>(selStart) * range / m_frames);
}

bool CViewGeometry::ZoomLevelIn(int waveHeight)
{
    const int64_t v = level.range;
    const int64_t range = std::min<int64_t>(v * 150 / 100, static_cast<int64_t>(kMaxLevelFactor) * waveHeight);
    // Half the growth is added to the position, so the strip's middle stays at the same place on
    // screen: 400 to 600 moves it by 100.
    return SetLevel(range, level.pos + (range - v) / 2);
}

bool CViewGeometry::ZoomLevelOut(int waveHeight, int channels)
{
    const int c = channels == 2 ? 2 : 1;
    const int64_t v = level.range;
    if (c * v <= waveHeight) return false;
    int64_t range = v * 100 / 150;
    // Stops at the lane's height: stereo, height 400 and range 250 would give 166, so 200 is used.
    if (c * range < waveHeight) range = waveHeight / c;
    return SetLevel(range, level.pos - (v - range) / 2);
}

bool CViewGeometry::ZoomLevelInFull(int waveHeight)
{
    const int64_t v = level.range;
    const int64_t range = static_cast<int64_t>(kMaxLevelFactor) * waveHeight;
    return SetLevel(range, level.pos - (v - range) / 2);
}

bool CViewGeometry::ScaleLevel(double percent, int waveHeight, int channels)
{
    // A positive height also keeps the clamp's bounds below in order.
    if (!(percent > 0) || waveHeight <= 0) return false;
    const int c = channels == 2 ? 2 : 1;
    const int64_t v = level.range;
    const double wanted = std::trunc(static_cast<double>(v) * percent / 100.0);
    const int64_t high = static_cast<int64_t>(kMaxLevelFactor) * waveHeight;
    const int64_t range = std::clamp<int64_t>(static_cast<int64_t>(std::min(wanted, 1e15)), waveHeight / c, high);
    return SetLevel(range, level.pos + (range - v) / 2);
}

bool CViewGeometry::ScrollToFrame(int f)
{
    // The integer quotient is 0 when the strip has more pixels than the sound has frames.
    if (m_frames <= 0 || time.range <= 0 || m_frames / time.range < 1) return false;
    const int64_t range = std::min(time.range, m_frames);
    return SetTime(range, static_cast<int64_t>(f) * range / m_frames);
}

bool CViewGeometry::SetTimePos(int p) { return SetTime(time.range, p); }

bool CViewGeometry::ScrollLevelBy(int dy) { return SetLevel(level.range, static_cast<int64_t>(level.pos) + dy); }

namespace {

void ScaleAxis(ScrollAxis& axis, int from, int to, int limit)
{
    // A wave area without size gives no ratio; the axis stays as it was.
    if (from <= 0 || to <= 0) return;
    auto scale = [from, to](int v) { return ToInt(static_cast<int64_t>(v) * to / from); };
    // Asked before the range changes, since the answer compares page and range.
    const bool everything = axis.ShowsEverything();
    axis.range = std::min(scale(axis.range), limit);
    if (everything) {
        axis.ShowEverything();
        axis.pos = 0;
        return;
    }
    axis.page = std::max(1, scale(axis.page));
    // From 800 to 1200 pixels, range 2000, page 800 and position 600 become 3000, 1200 and 900,
    // unless the limit cuts the range.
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

void CViewGeometry::Rewidth(int oldWidth, int newWidth)
{
    if (time.ShowsEverything()) {
        RefitTimeAxis(newWidth);
        return;
    }
    time.page = std::max(1, time.page + newWidth - oldWidth);
    // The range is unchanged; this only brings the position back under the maximum for the new
    // page.
    time.Set(time.range, time.pos);
}

int CViewGeometry::FrameOfColumn(int x) const
{
    if (time.range == 0) return 0;
    // Not held to the sound: a column past the end gives a frame beyond it.
    return static_cast<int>((static_cast<int64_t>(time.pos) + x) * m_frames / time.range);
}

int CViewGeometry::ClampedFrameOfColumn(int x) const { return std::clamp(FrameOfColumn(x), 0, std::max(m_frames, 0)); }

int CViewGeometry::StripOfFrame(int f) const
{
    if (m_frames == 0) return 0;
    // Truncation means a round trip can lose a column: with 10 frames on range 4, column 1 is
    // frame 2, but frame 2 is at place 0.
    return static_cast<int>(static_cast<int64_t>(f) * time.range / m_frames);
}

int CViewGeometry::FramesOfColumns(int n) const
{
    if (time.range <= 0) return 0;
    return ToInt(static_cast<int64_t>(n) * m_frames / time.range);
}

int CViewGeometry::RowOfValue(int value, int h) const
{
    // The page is range + 1 when everything shows, hence the smaller of the two.
    const int visible = std::min(level.page, level.range);
    if (visible <= 0 || m_full <= 0) return h / 2;
    // Single precision, as the display has always computed it.
    const float scaled = -static_cast<float>(value) * static_cast<float>(level.range) / static_cast<float>(visible) /
                         static_cast<float>(m_full);
    // Larger values lie higher: with h and range 200, full 65536 and everything shown, 16384 falls
    // on row 50 and 0 on row 100.
    int row = static_cast<int>((scaled + 0.5f) * static_cast<float>(h)) - level.pos + (level.range - visible) / 2;
    if (row < 0) row = -2;
    if (row >= h) row = h;
    return row;
}

double CViewGeometry::LevelFactor() const
{
    const int visible = std::min(level.page, level.range);
    if (visible <= 0) return 1.0;
    return std::max(1.0, static_cast<double>(level.range) / visible);
}

} // namespace velar
