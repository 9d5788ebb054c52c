#pragma once

namespace velar {

/// What the core knows of the waveform view that shows a sound: the view sets itself as
/// the sound's owner when it is first updated; playback and the dialogs that work on the
/// sound reach it through this interface, never through a window type.
class IOwnerView {
public:
    virtual ~IOwnerView() = default;
};

} // namespace velar
