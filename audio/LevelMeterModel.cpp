/*
 * Turns peaks into bar lengths, repaint strips, ticks and pixels for a level meter, without a
 * window. SetLevel stores a peak as decibels or as an absolute value, depending on the type, and
 * BarEnd converts either into a pixel position. Bar, PictureSource and SetLevel's strip are built
 * on that position, so what is repainted agrees with what is drawn. RenderMeter puts frame, bar
 * picture and ticks together in that order. Type, reference and floor should be set before levels
 * arrive, as a stored level is not converted again.
 */
#include "audio/LevelMeterModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/TextFormat.h"

namespace velar {

namespace {
// What the engines send when a window held nothing to measure.
constexpr int kNothingMeasured = -999999;
} // namespace

int ReadMeterType()
{
    const int type = kPlayingMeterType.Read();
    return type >= 0 && type <= 3 ? type : 1;
}

void CLevelMeterModel::SetType(int type)
{
    m_type = type;
    if (type == kMeter30dB) m_floor = -30;
    else if (type == kMeter60dB) m_floor = -60;
    else if (type == kMeter90dB) m_floor = -90;
}

// A louder level gives a smaller row in a vertical meter, which fills from the bottom, and a
// larger column in a horizontal one.
int CLevelMeterModel::BarEnd(double db, int value, int width, int height) const
{
    const MeterRect in = Inner(width, height);
    const int w = std::max(0, in.Width()), h = std::max(0, in.Height());
    // At least 1, so the division below has no zero divisor; 64 bits wide, because a large value
    // times the height would overflow an int.
    const int64_t reference = std::max(1, m_reference);
    const bool vertical = IsVertical(width, height);
    int end;
    if (m_type == kMeterAbsolute) {
        // With value 64, reference 128 and height 100, h is 98 and the bar takes 49 rows, so end
        // is 1 + 98 − 49 = 50. The cap at h + 1 keeps the quotient within an int before the cast.
        end = vertical ? in.top + h - static_cast<int>(std::min<int64_t>(int64_t(value) * h / reference, h + 1))
                       : in.left + static_cast<int>(std::min<int64_t>(int64_t(value) * w / reference, w + 1));
    } else {
        // 0 dB is also the state before any level came, so it draws as the floor.
        const double share = (db == 0.0 ? m_floor : db) / m_floor;
        // The share is measured from the loud end: −15 dB over a floor of −30 gives 0.5 and ends
        // the bar halfway. Levels below the floor give more than 1 and levels above the reference
        // less than 0; both are cut here and by the clamp at the end.
        end = vertical ? in.top + static_cast<int>(std::clamp(h * share, -1.0, h + 1.0))
                       : in.right - static_cast<int>(std::clamp(w * share, -1.0, w + 1.0));
    }
    // Louder than the reference fills the meter; it never paints over the frame.
    return vertical ? std::clamp(end, in.top, std::max(in.top, in.bottom)) : std::clamp(end, in.left, std::max(in.left, in.right));
}

MeterRect CLevelMeterModel::SetLevel(int peak, int width, int height)
{
    // The marker for an empty window counts as silence; without this its magnitude would show as a
    // very loud level.
    if (peak <= kNothingMeasured) peak = 0;
    // Worked out from the old level before the members change, since the strip to repaint lies
    // between the old and the new end.
    const int oldEnd = BarEnd(m_db, m_value, width, height);
    const double magnitude = std::fabs(static_cast<double>(peak));
    double db = m_db;
    int value = m_value;
    // Only the member of the current scale is renewed. On a dB scale with reference 32768, a peak
    // of 16384 becomes 20 · log10(0.5), about −6 dB. Silence takes the floor itself, because the
    // logarithm of 0 is not finite.
    if (m_type == kMeterAbsolute) value = static_cast<int>(std::min(magnitude, 2147483647.0));
    else db = peak == 0 ? m_floor : 20.0 * std::log10(magnitude / std::max(1, m_reference));
    const int newEnd = BarEnd(db, value, width, height);
    m_db = db;
    m_value = value;
    // Different levels can fall on the same pixel; nothing needs repainting then, though the new
    // level has been stored.
    if (oldEnd == newEnd) return {};
    const MeterRect in = Inner(width, height);
    const int lo = std::min(oldEnd, newEnd), hi = std::max(oldEnd, newEnd);
    return IsVertical(width, height) ? MeterRect{in.left, lo, in.right, hi} : MeterRect{lo, in.top, hi, in.bottom};
}

MeterRect CLevelMeterModel::Bar(int width, int height) const
{
    const MeterRect in = Inner(width, height);
    const int end = BarEnd(m_db, m_value, width, height);
    MeterRect bar = IsVertical(width, height) ? MeterRect{in.left, end, in.right, in.bottom} : MeterRect{in.left, in.top, end, in.bottom};
    return bar.IsEmpty() ? MeterRect{} : bar;
}

MeterRect CLevelMeterModel::PictureSource(int width, int height) const
{
    const MeterRect bar = Bar(width, height);
    if (bar.IsEmpty()) return {};
    if (!IsVertical(width, height)) return {0, 0, kPictureWidth, kPictureHeight};
    // At least 1 here, since a bar that is not empty lies inside the inner rectangle. A bar of 49
    // rows out of 98 takes 49 · 300 / 98 = 150 picture rows, that is rows 150 to 299.
    const int h = Inner(width, height).Height();
    // The bar takes the lower part of the picture, so each colour stays at its level.
    return {0, kPictureHeight - bar.Height() * kPictureHeight / h, kPictureWidth, kPictureHeight};
}

std::vector<MeterTick> CLevelMeterModel::Ticks(int width, int height) const
{
    std::vector<MeterTick> ticks;
    const MeterRect in = Inner(width, height);
    const bool vertical = IsVertical(width, height);
    for (int i = 0; i < 10; ++i) {
        MeterTick t;
        if (vertical) {
            t.x = in.left;
            // Multiplying before dividing spreads the rounding over the ticks. With 98 inner rows
            // in a meter 100 high, tick 5 sits at 99 − 1 − 49 = 49, and on the −30 dB scale its
            // label is −30 + 15 = −15.
            t.y = in.bottom - 1 - i * in.Height() / 10;
        } else {
            t.x = in.left + i * in.Width() / 10;
            t.y = in.top;
        }
        t.label = m_type == kMeterAbsolute ? Format("%d%%", 10 * i) : Format("%d ", m_floor - (m_floor / 10) * i);
        ticks.push_back(std::move(t));
    }
    return ticks;
}

const std::vector<uint32_t>& MeterBarPicture()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<uint32_t> picture = [] {
        std::vector<uint32_t> p(static_cast<size_t>(CLevelMeterModel::kPictureWidth) * CLevelMeterModel::kPictureHeight);
        for (int y = 0; y < CLevelMeterModel::kPictureHeight; ++y) {
            // Level from 0 at the bottom to 1 at the top: green, then yellow from 60 %, red at the top.
            const double level = 1.0 - (y + 0.5) / CLevelMeterModel::kPictureHeight;
            int r, g;
            if (level < 0.6) {
                // Red climbs from 0 to 255 and green from 200 to 255, so both parts meet in full
                // yellow at 0.6. At level 0.3 this gives red 127 and green 227.
                r = static_cast<int>(255 * level / 0.6);
                g = 200 + static_cast<int>(55 * level / 0.6);
            } else {
                r = 255;
                g = static_cast<int>(255 * (1.0 - (level - 0.6) / 0.4));
            }
            for (int x = 0; x < CLevelMeterModel::kPictureWidth; ++x) {
                // A little shading across the width gives the bar some body.
                const int shade = 40 - std::abs(x - 30);
                // The blue part is 40 in column 30 and falls by one per column towards the sides,
                // to 10 at column 0.
                const int b = std::clamp(shade, 0, 40);
                p[static_cast<size_t>(y) * CLevelMeterModel::kPictureWidth + x] =
                    (static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16) | (static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8) |
                    static_cast<uint32_t>(b);
            }
        }
        return p;
    }();
    return picture;
}

std::vector<uint32_t> RenderMeter(const CLevelMeterModel& meter, int width, int height)
{
    // A negative size would turn into a huge one in the cast to size_t below.
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<uint32_t> px(static_cast<size_t>(width) * height, meter.GetBackColor());
    // The frame needs two rows and two columns; anything smaller is returned as plain background.
    if (width < 2 || height < 2) return px;
    auto at = [&](int x, int y) -> uint32_t& { return px[static_cast<size_t>(y) * width + x]; };
    for (int x = 0; x < width; ++x) {
        at(x, 0) = kMeterShadow;
        at(x, height - 1) = kMeterHighlight;
    }
    // Runs after the rows, so the left column owns the lower left corner and the right column the
    // upper right one.
    for (int y = 0; y < height; ++y) {
        at(0, y) = kMeterShadow;
        at(width - 1, y) = kMeterHighlight;
    }

    const MeterRect bar = meter.Bar(width, height);
    const MeterRect src = meter.PictureSource(width, height);
    const std::vector<uint32_t>& picture = MeterBarPicture();
    for (int y = bar.top; y < bar.bottom; ++y) {
        const int sy = src.top + (y - bar.top) * src.Height() / bar.Height();
        for (int x = bar.left; x < bar.right; ++x) {
            const int sx = src.left + (x - bar.left) * src.Width() / bar.Width();
            at(x, y) = picture[static_cast<size_t>(sy) * CLevelMeterModel::kPictureWidth + sx];
        }
    }

    // Drawn after the bar so that the marks stay visible on top of it. Each mark is four pixels
    // long and is cut at the frame.
    if (meter.GetLabels()) {
        const bool vertical = CLevelMeterModel::IsVertical(width, height);
        const MeterRect in = CLevelMeterModel::Inner(width, height);
        for (const MeterTick& t : meter.Ticks(width, height)) {
            for (int i = 0; i < 4; ++i) {
                const int x = vertical ? t.x + i : t.x, y = vertical ? t.y : t.y + i;
                if (x >= in.left && x < in.right && y >= in.top && y < in.bottom) at(x, y) = meter.GetTickColor();
            }
        }
    }
    return px;
}

PlayMeterLayout LayoutPlayMeter(int width, int height)
{
    PlayMeterLayout layout;
    if (height > width) {
        const MeterRect area{2, 4, width - 2, height - 4};
        // For 40 × 200 the area spans columns 2 to 38 and mid is 20, so the meters take 4 to 18
        // and 22 to 36, with a gap of four pixels. The wide layout does the same with rows; a
        // square counts as wide.
        const int mid = area.left + area.Width() / 2;
        layout.left = {area.left + 2, area.top, mid - 2, area.bottom};
        layout.right = {mid + 2, area.top, area.right - 2, area.bottom};
        layout.vertical = true;
    } else {
        const MeterRect area{4, 2, width - 4, height - 2};
        const int mid = area.top + area.Height() / 2;
        layout.left = {area.left, area.top + 2, area.right, mid - 2};
        layout.right = {area.left, mid + 2, area.right, area.bottom - 2};
        layout.vertical = false;
    }
    return layout;
}

} // namespace velar
