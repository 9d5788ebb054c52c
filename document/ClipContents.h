#pragma once
#include <string>

namespace velar {

class ClipWave;

/// What the Clipboard Contents dialog shows of the store's wave (format and size; the samples
/// need not have been read). Empty texts for a store without a format.
struct ClipContents {
    std::string attributes; ///< "44,100 Hz;  16-bit;  Stereo;  "
    std::string totalBytes; ///< "%d Bytes"
    std::string samples;    ///< "%d Counts" of frames
    std::string length;     ///< the time text of the duration
    int previewMs = 0;      ///< how long the wave plays, truncated to milliseconds

    static ClipContents Of(const ClipWave& store);
};

} // namespace velar
