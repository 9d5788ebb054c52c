#pragma once
#include <cstdint>

namespace velar {

/// Changes what a deck plays on its way to the device, refill by refill, leaving the sound
/// itself as it is (the live preview of an effect). Called on the deck's thread.
class IRefillProcessor {
public:
    virtual ~IRefillProcessor() = default;
    /// count bytes of whole frames were just copied from the sound's byte offset bytePos into a
    /// device buffer at data; change them in place. A bytePos other than where the previous
    /// piece ended means playback jumped (a loop began again).
    virtual void ProcessRefill(uint8_t* data, int count, int bytePos) = 0;
};

} // namespace velar
