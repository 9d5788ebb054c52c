#pragma once

namespace velar {

/// Message number of the play-position report.
inline constexpr unsigned kWmPlayPosition = 0x5001;

/// Receiver of play-position reports (the effect and 3D dialogs while they run):
/// bytePos of dataBytes played; the percentage is bytePos × 100 ÷ dataBytes.
class IPlayNotify {
public:
    virtual ~IPlayNotify() = default;
    virtual void OnPlayPosition(int bytePos, int dataBytes) = 0;
};

} // namespace velar
