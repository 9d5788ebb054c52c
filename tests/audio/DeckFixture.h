#pragma once
// A deck on the virtual device with an event loop and a view that writes down what it is told.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/DeviceEventLoop.h"
#include "audio/DeviceEvents.h"
#include "audio/PlayNotify.h"
#include "audio/VirtualDeviceSystem.h"
#include "audio/WaveDeck.h"
#include "wave/OwnerView.h"

namespace velar::test {

struct StatusCall {
    std::string text;
    int bytePos, dataBytes, frames, perSecond;
};

struct CursorCall {
    int bytePos, dataBytes;
    bool final;
};

class RecordingView final : public IOwnerView {
public:
    int PlayScrolling() const override { return scrolling; }
    void UpdatePlayCursor(int bytePos, int dataBytes, bool final) override { cursor.push_back({bytePos, dataBytes, final}); }
    void ResetPlayCursor() override { ++resets; }
    void SetLeftLevel(int peak) override { left.push_back(peak); }
    void SetRightLevel(int peak) override { right.push_back(peak); }
    void ShowPlayStatus(const std::string& text, int bytePos, int dataBytes, int frames, int perSecond) override
    {
        status.push_back({text, bytePos, dataBytes, frames, perSecond});
    }
    void ShowStatusText(const std::string& text) override { texts.push_back(text); }
    int GetCursorFrame() const override { return cursorFrame; }
    void RepaintView() override { ++repaints; }
    void ShowWaitCursor(bool on) override { waits.push_back(on); }

    int scrolling = 1;
    int cursorFrame = 0;
    std::vector<CursorCall> cursor;
    std::vector<int> left, right;
    std::vector<StatusCall> status;
    std::vector<std::string> texts;
    std::vector<bool> waits;
    int resets = 0;
    int repaints = 0;
};

class RecordingNotify final : public IPlayNotify {
public:
    void OnPlayPosition(int bytePos, int dataBytes) override { reports.emplace_back(bytePos, dataBytes); }
    std::vector<std::pair<int, int>> reports;
};

/// Fills a sound with a pattern that differs in every byte position, so any misplaced
/// byte in a stream shows.
inline void FillPattern(CWaveBuffer& sound)
{
    uint8_t* p = sound.GetData();
    for (int i = 0; i < sound.GetDataSize(); ++i) p[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
}

class DeckTest : public ::testing::Test {
public:
    DeckTest() : target(loop)
    {
        SetRoutingFlag(true);
        deck.SetDeviceSystem(&devices);
    }

    /// A sound of the given format with the pattern; the buffer size in frames.
    void MakeSound(int channels, int bits, int frames, int bufferFrames)
    {
        ASSERT_TRUE(deck.Create(channels, bits, 8000, frames));
        FillPattern(deck);
        deck.SetPlayBufferFrames(bufferFrames);
        deck.SetRecordBufferFrames(bufferFrames);
    }
    /// Lets the device play n frames and the deck react.
    void Advance(int frames)
    {
        devices.AdvanceOutput(frames);
        loop.DispatchPending();
    }
    /// Plays until the deck stops by itself (bounded, for looping decks).
    void RunToEnd(int maxFrames = 1 << 22)
    {
        for (int played = 0; !deck.IsStopped() && played < maxFrames; played += 64) Advance(64);
    }
    std::vector<uint8_t> Bytes(int from, int to) const
    {
        return std::vector<uint8_t>(deck.GetData() + from, deck.GetData() + to);
    }

    CVirtualDeviceSystem devices;
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target;
    CWaveDeck deck;
};

} // namespace velar::test
