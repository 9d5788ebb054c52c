#pragma once
#include <cstdint>

#include "wave/MixRamp.h"

namespace velar {

/// The sample loops of CWaveBuffer::MixFrames, over sample indices of a region: out holds the
/// sound's samples from the region's start and receives the results, source the source's
/// samples from its first. Indices 0 … both − 1 take both, both … soundOnlyEnd − 1 the sound
/// alone, both … sourceOnlyEnd − 1 the source alone (at most one of the last two is not empty);
/// a call works on the indices from … to − 1 of that, so a long region can go in pieces.
/// Results are truncated toward zero and held to the range; 8-bit values are byte − 128.
struct MixSpans {
    int64_t both, soundOnlyEnd, sourceOnlyEnd;
};
void MixSamples16(uint8_t* out, const uint8_t* source, const MixSpans& spans, int64_t from, int64_t to, const MixRamp& sourceLevel,
                  const MixRamp& soundLevel);
void MixSamples8(uint8_t* out, const uint8_t* source, const MixSpans& spans, int64_t from, int64_t to, const MixRamp& sourceLevel,
                 const MixRamp& soundLevel);

/// The instruction sets the loops may use: by default the best the processor has. Every path
/// gives the same results; lowering the limit lets a machine that has them all check the others.
enum class MixPath { Scalar, Avx2, Avx512 };
MixPath BestMixPath();
void LimitMixPath(MixPath highest);

} // namespace velar
