/*
 * Runs the looping range through an effect as the deck asks for each refill, altering only the
 * bytes handed over for playing. SetEffect parks a changed setting in m_next, and the next refill
 * adopts it, either by blending old and new output or directly when a pass begins. Start registers
 * this object as the deck's refill processor, and that registration is also how Stop and IsPlaying
 * know the playback is this one. Each refill is cut into pieces, which are processed, levelled if
 * the effect asks for it, and stored back.
 */
#include "effects/EffectPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/WaveDeck.h"

namespace velar {
namespace {

constexpr int kPieceFrames = 1024;

void CopyBlock(CFloatBlock& to, CFloatBlock& from)
{
    for (int c = 0; c < from.Channels(); ++c)
        std::memcpy(to.Channel(c), from.Channel(c), static_cast<size_t>(from.Frames()) * sizeof(float));
}

} // namespace

CEffectPreview::CEffectPreview(CWaveDeck& sound, int startFrame, int endFrame) : m_sound(sound)
{
    const int frames = sound.GetFrameCount();
    m_nStart = std::clamp(std::min(startFrame, endFrame), 0, frames);
    m_nEnd = std::clamp(std::max(startFrame, endFrame), 0, frames);
    if (m_nStart == m_nEnd) {
        m_nStart = 0;
        m_nEnd = frames;
    }
    m_format = EffectFormat{sound.GetRate(), sound.GetBitsPerSample(), sound.GetChannels(), m_nEnd - m_nStart};
}

CEffectPreview::~CEffectPreview() { Stop(); }

// At 44100 frames per second this gives 352; the minimum of 64 takes over below 8000.
int CEffectPreview::BufferFrames(int rate) { return std::max(64, static_cast<int>(int64_t(rate) * 8 / 1000)); }

bool CEffectPreview::SetEffect(const EffectFactory& factory, std::string& why)
{
    std::unique_ptr<CEffectProcessor> fresh = factory(m_format, why);
    if (!fresh) return false;
    if (!m_current) {
        m_current = std::move(fresh);
        return true;
    }
    // The new setting continues from where the one playing is; the refill crosses over to it.
    std::unique_ptr<CEffectProcessor> next = m_current->Clone();
    // Retune fails when the clone belongs to a different effect, whose state is of no use; the
    // fresh processor then takes over from its initial state. A setting still waiting in m_next is
    // simply replaced.
    if (!next->Retune(*fresh)) next = std::move(fresh);
    m_next = std::move(next);
    // Peaks measured under the old setting would give the new one a wrong level.
    m_peaks = {};
    return true;
}

bool CEffectPreview::Start()
{
    if (!m_current || m_nEnd <= m_nStart || m_format.channels < 1 || m_format.channels > 2) return false;
    if (!m_sound.IsStopped()) m_sound.Stop(true);
    // Matches no byte position, so the first refill restarts the processor.
    m_nNextByte = -1;
    m_peaks = {};
    m_bFreshLevels = true;
    const int buffer = m_sound.GetPlayBufferFrames();
    m_sound.SetPlayBufferFrames(BufferFrames(m_format.rate));
    m_sound.SetRefillProcessor(this);
    m_sound.SetLoop(true);
    m_sound.PlayRange(m_sound.FrameToByte(m_nStart), m_sound.FrameToByte(m_nEnd));
    // The buffers of this playback are made; the setting is the user's again.
    m_sound.SetPlayBufferFrames(buffer);
    if (m_sound.IsPlaying()) return true;
    if (m_sound.GetRefillProcessor() == this) m_sound.SetRefillProcessor(nullptr);
    m_sound.SetLoop(false);
    return false;
}

void CEffectPreview::Stop()
{
    if (m_sound.GetRefillProcessor() == this) m_sound.Stop(true);
}

bool CEffectPreview::IsPlaying() const { return m_sound.GetRefillProcessor() == this && !m_sound.IsStopped(); }

void CEffectPreview::Restart()
{
    // At the start of a pass the old state is discarded anyway, so a waiting setting steps in
    // without a blend.
    if (m_next) m_current = std::move(m_next);
    m_current->Restart();
}

void CEffectPreview::ProcessRefill(uint8_t* data, int count, int bytePos)
{
    if (!m_current) return;
    // A refill that does not continue the last one means playback started or looped back, and the
    // effect must begin again at the range's first frame.
    if (bytePos != m_nNextByte) Restart();
    const int align = std::max(1, m_sound.GetBlockAlign());
    const int frames = count / align;
    for (int done = 0; done < frames;) {
        const int n = std::min(kPieceFrames, frames - done);
        ProcessPiece(data + static_cast<size_t>(done) * align, n);
        done += n;
    }
    m_nNextByte = bytePos + count;
}

void CEffectPreview::ProcessPiece(uint8_t* data, int frames)
{
    const EffectFormat& f = m_format;
    if (m_block.Frames() != frames) {
        m_block.Allocate(f.rate, f.bits, f.channels, frames);
        m_other.Allocate(f.rate, f.bits, f.channels, frames);
        m_input.Allocate(f.rate, f.bits, f.channels, frames);
    }
    if (m_block.Frames() != frames || m_other.Frames() != frames || m_input.Frames() != frames) return; // no memory: it plays as it is
    m_block.LoadBytes(data);
    // Either processor may need levelling, because m_next becomes the current one before Level
    // runs.
    const bool levels = m_current->Levels() || (m_next && m_next->Levels());
    if (levels) {
        CopyBlock(m_input, m_block);
        for (int c = 0; c < f.channels; ++c) m_peaks.in[c] = std::max(m_peaks.in[c], PeakOf(m_block.Channel(c), frames));
    }

    if (m_next) {
        CopyBlock(m_other, m_block);
        m_current->Process(m_other);
        m_next->Process(m_block);
        for (int c = 0; c < f.channels; ++c) {
            const float* from = m_other.Channel(c);
            float* to = m_block.Channel(c);
            for (int i = 0; i < frames; ++i) {
                // The weight ends at exactly 1, so the following piece continues purely from the
                // new setting: over 4 frames it is 0.25, 0.5, 0.75, 1. Only the first piece of a
                // refill is blended, since m_next is empty afterwards.
                const float w = static_cast<float>(i + 1) / static_cast<float>(frames);
                to[i] = from[i] + (to[i] - from[i]) * w;
            }
        }
        m_current = std::move(m_next);
    } else {
        m_current->Process(m_block);
    }
    if (levels) Level(frames);
    m_block.StoreBytes(data, m_current->RoundsOnStore());
}

void CEffectPreview::Level(int frames)
{
    for (int c = 0; c < m_format.channels; ++c) m_peaks.out[c] = std::max(m_peaks.out[c], PeakOf(m_block.Channel(c), frames));
    float factors[2] = {1.0f, 1.0f};
    m_current->LevelFactors(m_peaks, factors);
    for (int c = 0; c < m_format.channels; ++c) {
        float* v = m_block.Channel(c);
        const float target = factors[c];
        if (target == CEffectProcessor::kKeepInput) {
            std::memcpy(v, m_input.Channel(c), static_cast<size_t>(frames) * sizeof(float));
            continue;
        }
        // The factor glides from the last piece's, so a new peak does not step the level.
        const float from = m_bFreshLevels ? target : m_factors[c];
        for (int i = 0; i < frames; ++i) v[i] *= from + (target - from) * (static_cast<float>(i + 1) / static_cast<float>(frames));
        m_factors[c] = target;
    }
    m_bFreshLevels = false;
}

} // namespace velar
