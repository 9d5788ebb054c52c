#pragma once
// The soak's reference: what a document should hold after each step, kept in the plainest
// form there is (a vector of sample values and a list of markers) and changed by the rules the
// editing operations promise, written again here without sharing their code.
#include <cstdint>
#include <string>
#include <vector>

namespace velar {
class CSoundDoc;
}

namespace velar::soak {

/// A sound as values on its own scale (−128 … 127 for 8 bits, −32768 … 32767 for 16).
struct ModelSound {
    int channels = 1;
    int bits = 16;
    int rate = 44100;
    std::vector<int> values; ///< interleaved, frames × channels

    int Frames() const { return static_cast<int>(values.size()) / channels; }
    int Lowest() const { return bits == 8 ? -128 : -32768; }
    int Highest() const { return bits == 8 ? 127 : 32767; }
    bool operator==(const ModelSound&) const = default;
};

struct ModelMarker {
    uint32_t number = 0;
    uint32_t frame = 0;
    std::string text;
    uint32_t length = 0;
    bool operator==(const ModelMarker&) const = default;
};

/// What an undo step holds: the sound and the markers that mark its audio.
struct ModelState {
    ModelSound sound;
    std::vector<ModelMarker> markers;
};

/// The whole-sound undo store: at most depth snapshots, oldest first, and a position among them
/// (0: the sound shows a state no record holds; p: it shows record p).
struct ModelUndo {
    static constexpr int kDepth = 6;
    std::vector<ModelState> records;
    int position = 0;

    /// An edit's step: the oldest goes when full, then the shown record and all after it.
    void Record(const ModelState& present);
    /// Returns the sound to show, or nullptr when nothing changes.
    const ModelState* Undo(const ModelState& present);
    const ModelState* Redo();
    bool CanUndo() const { return (position == 0 && !records.empty()) || position > 1; }
    bool CanRedo() const { return position != 0 && position < static_cast<int>(records.size()); }
};

struct Model {
    ModelSound sound;
    ModelState State() const { return {sound, markers}; }
    /// Undo and redo put back the sound and its markers; marker numbers go on counting up.
    void Show(const ModelState& state)
    {
        sound = state.sound;
        markers = state.markers;
        modified = true;
    }
    std::vector<ModelMarker> markers;
    uint32_t lastMarkerNumber = 0; ///< every marker ever appended, as the marker list counts
    bool modified = false;
    ModelUndo undo;

    /// What the clipboard holds, when anything was copied.
    bool hasClip = false;
    ModelSound clip;

    // --- the operations, by their promises ---------------------------------------------------
    /// What a float stores as: truncated toward zero, held to the range, NaN silent.
    static int Stored(float v, int lowest, int highest);
    /// 8 ↔ 16 bits and mono ↔ stereo (mode 0 left, 1 right, 2 both or the mix) of a sound or the clip.
    static void ConvertBits(ModelSound& s, int bits);
    static void ConvertChannels(ModelSound& s, int channels, int mode);
    void ConvertBits(int bits) { ConvertBits(sound, bits); }
    void ConvertChannels(int channels, int mode) { ConvertChannels(sound, channels, mode); }
    void SetRate(int rate);
    /// Frames start … end − 1 give way to frames (a copy of the clip's): markers inside the range
    /// and at both its ends go, those after it move by the change in length; with an empty range
    /// the markers at or after start move on.
    void Replace(int start, int end, const std::vector<int>& values);
    /// The clip's samples mixed in from start with constant gains, as the mix promises: where
    /// both have samples clip × clipGain + sound × soundGain, then whichever is left with its
    /// own gain; the sound grows when the clip runs past its end.
    bool Mix(int start, int length, double clipGain, double soundGain);
    uint32_t AddMarker(uint32_t frame, const std::string& text, uint32_t length);
    bool MoveMarker(uint32_t number, uint32_t frame, const std::string& text, uint32_t length);
    bool RemoveMarker(uint32_t number);
};

/// "" when the document holds what the model says (samples, format, summary, markers,
/// modified mark, undo depth, position and states); else the first difference.
std::string Disagreement(const Model& model, const CSoundDoc& doc);

} // namespace velar::soak
