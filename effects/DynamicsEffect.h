#pragma once
#include "effects/EffectProcessor.h"

namespace velar {

/// The settings of the Dynamics dialog: a straight line of slope `below` up to the threshold,
/// one of slope `above` beyond it, joined at the threshold.
struct CDynamicsParams {
    static constexpr float kSlopeMax = 240.0f;
    float threshold = 0.5f; ///< knee as a fraction of full scale, above 0 and at most 1
    float above = 1.0f;     ///< slope beyond the threshold, 0 … kSlopeMax
    float below = 1.0f;     ///< slope up to the threshold, 0 … kSlopeMax
};

/// Dynamics: a static curve applied to every value, then held to the sound's range. The
/// threshold and the clip levels are on the sound's own full scale (32768 for 16 bits, 128
/// for 8), so a gate or a limiter acts on an 8-bit sound as on a 16-bit one.
class CDynamicsProcessor final : public TEffectProcessor<CDynamicsProcessor> {
public:
    CDynamicsProcessor(const CDynamicsParams& params, const EffectFormat& format);
    void Restart() override {}
    void Process(CFloatBlock& block) override;
    bool RoundsOnStore() const override { return true; }

private:
    friend class TEffectProcessor<CDynamicsProcessor>;
    struct Tuning {
        CDynamicsParams params;
    } m_tuning;
};

/// The three handles of the Dynamics graph and how the mouse moves them, in pixels of the
/// graph's image (y grows downward): the curve starts at S, bends at the knee K and ends at E.
class CDynamicsCurve {
public:
    enum Handle { None = -1, Start = 0, Knee = 1, End = 2 };
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    static constexpr int kImageSize = 269;
    /// The plot: kPlotMin … kPlotMax on both axes, the far edges outside.
    static constexpr int kPlotMin = 5;
    static constexpr int kPlotMax = 245;
    static constexpr int kHitSize = 10;

    CDynamicsCurve() { Reset(); }
    /// The handles where they start: S bottom left, K in the centre, E top right (the identity).
    void Reset();
    /// A press or a drag at (x, y): the handle whose hit box holds the point becomes the
    /// selected one (else the last selected stays); a point inside the plot then moves it, S and
    /// E up and down only, the knee freely but never onto the left edge (a threshold of 0 has
    /// no slope below it). True when a handle moved.
    bool Track(int x, int y);

    Point At(Handle handle) const { return m_points[handle]; }
    Handle Selected() const { return m_selected; }
    /// Threshold, slope above and slope below of the curve, in single precision.
    CDynamicsParams Params() const;

private:
    Point m_points[3];
    Handle m_selected = None;
};

} // namespace velar
