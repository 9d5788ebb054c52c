#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace velar {

class CWaveBuffer;

/// The one way processed float values go back into a sound: effects, 3D renderings and their
/// previews all store through here.
///
/// Values are on the receiving sound's own scale (±32768 for 16 bits, ±128 for 8 bits). Each is
/// truncated toward zero and held to the sample range (an overshoot saturates instead of
/// wrapping into a click of the other sign); a value that is not a number stores silence.

/// The stored sample of one value: trunc(v) held to lo … hi, NaN → 0.
int StoredSampleValue(float v, int lo, int hi);

/// Stores n values as samples of a width (8 or 16 bits) in a sound block's byte layout, at out
/// (n or 2·n bytes): where a block is written that is not a sound's yet, such as the piece of a
/// file being streamed. Disjoint ranges may be stored from several threads at once.
void StoreFloatSamples(uint8_t* out, int bits, const float* values, size_t n);

/// Stores frames × channels interleaved values from frame firstFrame on. channels must be the
/// sound's own channel count, and the frames must lie inside the sound; otherwise nothing is
/// written and the result is false.
bool StoreFloatFrames(CWaveBuffer& sound, int firstFrame, const float* values, size_t frames, int channels);

/// The write-back of a selection: selStart … selEnd (equal: the whole sound) receives count
/// values, count ÷ channels frames, where channels is 2 with stereo16 and the sound's own
/// otherwise; a count of 0 stands for the whole range. Only a result of exactly the range's
/// length, with the sound's own channel count and as many values as it claims, is written
/// (stereo pairs do not go into a mono sound). Returns whether it was written. The caller sets
/// the modified mark and brings the summary up to date.
bool WriteBackFloats(CWaveBuffer& sound, int selStart, int selEnd, std::span<const float> values, int count, bool stereo16);
/// Whether WriteBackFloats would write these values, asked before the sound is touched (an
/// edit records its undo step only for a change that goes ahead).
bool FitsWriteBack(const CWaveBuffer& sound, int selStart, int selEnd, std::span<const float> values, int count, bool stereo16);

/// Makes preview a new sound of frames frames at the sound's rate, with 2 channels and 16 bits
/// when stereo16 is set and the sound's own format otherwise, holding the values (count
/// limited to what values holds). False when the memory is refused.
bool MakeFloatPreview(CWaveBuffer& preview, const CWaveBuffer& sound, std::span<const float> values, int frames, bool stereo16);

} // namespace velar
