#include "audio/DeviceSettings.h"

#include "audio/WaveDeck.h"

namespace velar {

void ApplyDeviceSettings(CWaveDeck& deck)
{
    const auto device = [](const IntSetting& s, int current) {
        const int v = s.ReadOr();
        return v >= kMinDeviceId && v <= kMaxDeviceId ? v : current;
    };
    const auto frames = [](const IntSetting& s, int current) {
        const int v = s.ReadOr();
        return v >= kMinBufferFrames && v <= kMaxBufferFrames ? v : current;
    };
    deck.SetPlayDevice(device(kPlaybackDeviceId, deck.GetPlayDevice()));
    deck.SetPlayBufferFrames(frames(kPlaybackBufferSize, deck.GetPlayBufferFrames()));
    deck.SetRecordDevice(device(kRecordDeviceId, deck.GetRecordDevice()));
    deck.SetRecordBufferFrames(frames(kRecordBufferSize, deck.GetRecordBufferFrames()));
}

} // namespace velar
