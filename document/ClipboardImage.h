#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wave/WavFormatChunk.h"

namespace velar {

class CWaveBuffer;

/// The clipboard's sound: a complete RIFF WAVE image ("RIFF", "WAVE", a 16-byte "fmt " chunk
/// with the sound's format record, "data" with the samples and a pad byte after an odd count),
/// which is what other programs take as audio/wav and audio/x-wav.

/// The image of bytes startByte … endByte − 1 of the sound's data (held to the data). Empty
/// when the range is empty; false when the memory is refused.
bool MakeClipboardImage(const CWaveBuffer& sound, int64_t startByte, int64_t endByte, std::vector<uint8_t>& image);

/// Where an image's samples are and how they are stored, as its chunks say.
struct ClipboardImageLayout {
    WavSampleFormat format; ///< the "fmt " chunk read as the WAV reader reads it
    size_t dataOffset = 0;  ///< first sample byte in the image
    uint32_t dataSize = 0;  ///< bytes of whole frames as stored (a trailing partial frame is dropped)
    uint32_t claimedSize = 0; ///< the same of what the data chunk claims: more when the image was cut short
};

/// Finds the "fmt " and "data" chunks of an image by walking its chunks (other programs put
/// others between them), and checks that the samples can be pasted: an encoding the WAV
/// reader decodes (8 to 32-bit PCM, float, μ-law, A-law, plain or extensible, converted to 8 or
/// 16 bits and at most the first two channels), a block align of channels × whole bytes per
/// sample, and at least one whole frame inside the image; an image cut short inside its
/// samples gives the frames it holds. False with the reason in refusal (a text for the status
/// bar) otherwise.
bool ReadClipboardImageLayout(const uint8_t* image, size_t size, ClipboardImageLayout& layout, std::string& refusal);

} // namespace velar
