#pragma once
#include <cstddef>
#include <cstdint>

#include "base/ProgressReporter.h"
#include "spatial/SourceFrames.h"
#include "spatial/SourceMotion.h"

namespace velar {

class CHrirSet;

/// A rendering's frames read from and written to something that does not hold them all (a
/// file), by position.
class IRenderStream {
public:
    virtual ~IRenderStream() = default;
    /// Frames [first, first + count) of the selection, in the input's layout; false when they
    /// cannot be read. Called from the rendering's threads at once, for any frames.
    virtual bool ReadFrames(int64_t first, uint8_t* frames, size_t count) = 0;
    /// Rendered stereo frames [first, first + count), in the output's layout; false on failure.
    /// Called from the rendering's own thread, in order (a second pass starts again at 0).
    virtual bool WriteFrames(int64_t first, const uint8_t* frames, size_t count) = 0;
};

/// One rendering: the source and its motion over the selection's frames, the layout of those
/// frames (the first channel is heard) and the sample width of the stereo result.
struct RenderJob {
    CSourceMotion motion;
    FrameLayout input;
    int outputBits = 16;
    /// Threads to render on: 0 for every processor of the machine (the shared pool); 1
    /// renders on the calling thread alone.
    int threads = 0;
    /// Blocks of 768 frames per piece of work; 0 chooses from the length and the threads.
    int segmentBlocks = 0;
    /// The responses to convolve with: the built-in table when null; outlives the rendering.
    const CHrirSet* responses = nullptr;
};

enum class RenderOutcome { Done, Cancelled, Failed };

/// Renders the job and finishes the result, as every 3D rendering does: a result from an
/// 8-bit sound into 16-bit samples is raised to the 16-bit scale (× 32767/127); a peak beyond
/// full scale (32767, or 127 for an 8-bit result) lowers every value by full scale ÷ peak, a
/// quiet result is left alone; each value is then stored through the one write-back path
/// (truncated toward zero, held to the range).
///
/// The selection is cut into pieces of whole blocks, rendered on the pool at once; the result
/// is the same, sample for sample, as one pass on one thread. The peak is known only at the
/// end, so a result that has to be lowered is rendered a second time with its factor; a quiet
/// one is rendered once.
///
/// On one thread the progress is reported and cancel checked after every block, the percent
/// being the share of frames done; on several, at most every 20 ms, the first time as soon as
/// a piece is done. A second rendering runs the bar again from 0. After a cancel the output
/// holds no finished result and must be dropped. Failed: the stream could not be read or
/// written, or memory was refused.
///
/// The input's frames and the output (count stereo frames) are in memory here...
RenderOutcome RenderInMemory(const RenderJob& job, const uint8_t* input, uint8_t* output, IProgressReporter& progress);
/// ...and streamed here, holding only the pieces under way (a few megabytes, whatever the length).
RenderOutcome RenderStreamed(const RenderJob& job, IRenderStream& stream, IProgressReporter& progress);

} // namespace velar
