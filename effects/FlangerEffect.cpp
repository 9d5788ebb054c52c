/*
 * Mixes each channel with a copy of itself whose delay swings between zero and a set maximum.
 * Process works in pieces of at most CDelayLine::kSpan frames: it computes the delay curve once,
 * then for each channel puts the input into the delay line and reads it back between samples. The
 * sweep phase and the lines carry over between blocks, and Restart resets both.
 */
#include "effects/FlangerEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velar {
namespace {

// Truncates: 15 ms at 44100 Hz is 661.5 and gives 661 frames.
int FramesOf(float delayMs, int rate) { return static_cast<int>(rate * static_cast<double>(delayMs) * 0.001); }

} // namespace

CFlangerProcessor::CFlangerProcessor(const CFlangerParams& params, const EffectFormat& format) : TEffectProcessor(format)
{
    m_tuning.frames = FramesOf(params.DelayMs(), format.rate);
    m_tuning.modulation = params.ModulationHz();
    Retuned();
    // Reads reach D + 1 values back; sized for the longest delay, so a change needs no new line.
    const int reach = FramesOf(CFlangerParams{CFlangerParams::kDelayMax, 0}.DelayMs(), format.rate) + 2;
    for (int c = 0; c < format.channels; ++c) m_lines.emplace_back(reach);
    m_sweep.resize(CDelayLine::kSpan);
    m_cosines.resize(CDelayLine::kSpan);
}

void CFlangerProcessor::Retuned() { m_phase.Set(m_tuning.modulation, m_format.rate); }

void CFlangerProcessor::Restart()
{
    m_phase.Reset();
    for (CDelayLine& line : m_lines) line.Clear();
}

void CFlangerProcessor::Process(CFloatBlock& block)
{
    const int span = static_cast<int>(m_sweep.size());
    const int oldest = m_tuning.frames + 1;
    const float half = static_cast<float>(m_tuning.frames) * 0.5f;
    for (int done = 0; done < block.Frames();) {
        const int n = std::min(span, block.Frames() - done);
        // The sweep is the same for both channels.
        m_phase.Next(n, nullptr, m_cosines.data());
        for (int i = 0; i < n; ++i) m_sweep[static_cast<size_t>(i)] = static_cast<float>((1.0 - m_cosines[static_cast<size_t>(i)]) * half);
        for (int c = 0; c < block.Channels() && c < static_cast<int>(m_lines.size()); ++c) {
            float* x = block.Channel(c) + done;
            float* line = m_lines[static_cast<size_t>(c)].Reserve(n);
            // Copied before the loop overwrites x: a delay shorter than i reads values of this
            // same piece, which must still be dry.
            std::memcpy(line, x, static_cast<size_t>(n) * sizeof(float));
            for (int i = 0; i < n; ++i) {
                const float d = m_sweep[static_cast<size_t>(i)];
                // A delay of 2.25 gives k = 2 and u = 0.25: three quarters of the value 2 back
                // plus one quarter of the value 3 back.
                const int k = std::min(static_cast<int>(d), oldest - 1);
                const float u = d - static_cast<float>(k);
                const float p = line[i - (k == 0 ? oldest : k)];
                const float q = line[i - std::min(k + 1, oldest)];
                x[i] = ((q - p) * u + p + x[i]) * 0.5f;
            }
        }
        done += n;
    }
}

} // namespace velar
