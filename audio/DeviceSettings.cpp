/*
 * Reads the device numbers and buffer sizes from the options and passes them to a deck, keeping
 * the deck's own value where a stored one is out of range.
 */
#include "audio/DeviceSettings.h"

#include "audio/WaveDeck.h"

namespace velar {

int ReadDeviceSetting(const IntSetting& key, int current)
{
    const int v = key.ReadOr();
    return v >= kMinDeviceId && v <= kMaxDeviceId ? v : current;
}

int ReadBufferSetting(const IntSetting& key, int current)
{
    const int v = key.ReadOr();
    return v >= kMinBufferFrames && v <= kMaxBufferFrames ? v : current;
}

void ApplyDeviceSettings(CWaveDeck& deck)
{
    // Each key is judged alone: a stored size of 40000 frames leaves the old size, while a valid
    // device number beside it is still taken.
    deck.SetPlayDevice(ReadDeviceSetting(kPlaybackDeviceId, deck.GetPlayDevice()));
    deck.SetPlayBufferFrames(ReadBufferSetting(kPlaybackBufferSize, deck.GetPlayBufferFrames()));
    deck.SetRecordDevice(ReadDeviceSetting(kRecordDeviceId, deck.GetRecordDevice()));
    deck.SetRecordBufferFrames(ReadBufferSetting(kRecordBufferSize, deck.GetRecordBufferFrames()));
}

} // namespace velar
