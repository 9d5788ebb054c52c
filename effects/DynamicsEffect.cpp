/*
 * Bends each sample along a two-slope curve, and turns three draggable handles into that curve's
 * settings. CDynamicsCurve works in image pixels and yields a CDynamicsParams, while
 * CDynamicsProcessor applies such settings to blocks in the sound's own value range. The processor
 * carries nothing from one value to the next, so its Restart has nothing to do.
 */
#include "effects/DynamicsEffect.h"

#include <cmath>

namespace velar {

CDynamicsProcessor::CDynamicsProcessor(const CDynamicsParams& params, const EffectFormat& format) : TEffectProcessor(format)
{
    m_tuning.params = params;
}

void CDynamicsProcessor::Process(CFloatBlock& block)
{
    const float scale = m_format.FullScale();
    const float ceiling = m_format.Ceiling();
    const float floor = -scale;
    const float t = m_tuning.params.threshold;
    const float a = m_tuning.params.above;
    const float b = m_tuning.params.below;
    // Offset that makes both lines meet at the threshold. With t 0.5, b 1, a 0.5 and scale 32768
    // it is 8192, and an input of 16384 gives 8192 + 8192 = 16384, the same as b * x.
    const float knee = (b - a) * t * scale;
    const float inverse = 1.0f / scale; // a power of two: exact
    for (int c = 0; c < block.Channels(); ++c) {
        float* v = block.Channel(c);
        for (int i = 0; i < block.Frames(); ++i) {
            const float x = v[i];
            const float s = x < 0 ? -1.0f : 1.0f;
            float y = std::abs(x) * inverse > t ? a * x + knee * s : b * x;
            // Held to the sound's own range, so the untouched curve leaves even −full scale as it is.
            if (y > ceiling) y = ceiling;
            else if (y < floor) y = floor;
            v[i] = y;
        }
    }
}

void CDynamicsCurve::Reset()
{
    m_points[Start] = {kPlotMin, kPlotMax};
    m_points[Knee] = {(kPlotMin + kPlotMax) / 2, (kPlotMin + kPlotMax) / 2};
    m_points[End] = {kPlotMax, kPlotMin};
    m_selected = None;
}

bool CDynamicsCurve::Track(int x, int y)
{
    // Where hit boxes overlap, the first match in this order wins.
    for (Handle h : {Start, Knee, End}) {
        const Point& p = m_points[h];
        if (x >= p.x - kHitSize / 2 && x < p.x + kHitSize / 2 && y >= p.y - kHitSize / 2 && y < p.y + kHitSize / 2) {
            m_selected = h;
            break;
        }
    }
    const bool inside = x >= kPlotMin && x < kPlotMax && y >= kPlotMin && y < kPlotMax;
    if (!inside || m_selected == None) return false;
    Point& p = m_points[m_selected];
    const Point before = p;
    if (m_selected == Knee) p = {x > kPlotMin ? x : kPlotMin + 1, y};
    else p.y = y;
    return !(p == before);
}

CDynamicsParams CDynamicsCurve::Params() const
{
    // Neither division can be by zero: Start stays at x 5, End at x 245, and Track keeps the knee
    // within 6 … 244. After Reset the knee at 125 gives threshold 120 / 240 = 0.5 and both slopes
    // 1.
    const Point s = m_points[Start], k = m_points[Knee], e = m_points[End];
    CDynamicsParams params;
    params.threshold = static_cast<float>(k.x - kPlotMin) / static_cast<float>(kPlotMax - kPlotMin);
    params.below = std::abs(static_cast<float>(k.y - s.y) / static_cast<float>(k.x - s.x));
    params.above = std::abs(static_cast<float>(e.y - k.y) / static_cast<float>(e.x - k.x));
    return params;
}

} // namespace velar
