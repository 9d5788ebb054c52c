#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/WaveDevice.h"
#include "wave/WaveBuffer.h"

namespace velar {

class IPlayNotify;
class IRefillProcessor;

/// Transport states; 2 is not used.
enum class DeckState { Stopped = 0, Playing = 1, Pausing = 3, Recording = 4 };

/// A sound that plays itself through a wave output device and records into itself from a
/// wave input device. Everything runs on the thread that owns the deck: devices only post
/// finished buffers back (see audio/DeviceEvents.h), and RouteDeviceEvent calls
/// OnBufferDone or OnRecordedBlock here.
///
/// Positions are byte offsets into the sample block. A frame f is the byte
/// f × GetDataSize() ÷ GetFrameCount() (64-bit product, truncated); FrameToByte does it.
class CWaveDeck : public CWaveBuffer {
public:
    static constexpr int kBufferCount = 10;

    CWaveDeck();
    /// Copies the sound only (undo steps); such copies are never played or recorded into.
    CWaveDeck(const CWaveDeck& source);
    ~CWaveDeck() override;

    // --- settings --------------------------------------------------------------------------
    /// −2 none, −1 the default device, 0, 1, … a listed one. Stored unchecked.
    void SetPlayDevice(int device) { m_nPlayDevice = device; }
    void SetRecordDevice(int device) { m_nRecordDevice = device; }
    /// Frames per device buffer.
    void SetPlayBufferFrames(int frames) { m_nPlayBufferFrames = frames; }
    void SetRecordBufferFrames(int frames) { m_nRecordBufferFrames = frames; }
    int GetPlayDevice() const { return m_nPlayDevice; }
    int GetRecordDevice() const { return m_nRecordDevice; }
    int GetPlayBufferFrames() const { return m_nPlayBufferFrames; }
    int GetRecordBufferFrames() const { return m_nRecordBufferFrames; }
    /// The device family this deck opens (not owned); nullptr means the process-wide one.
    void SetDeviceSystem(IWaveDeviceSystem* system) { m_pDeviceSystem = system; }

    void SetLoop(bool loop) { m_bLoop = loop; }
    bool IsLooping() const { return m_bLoop; }

    DeckState GetState() const { return m_nState; }
    bool IsStopped() const { return m_nState == DeckState::Stopped; }
    bool IsPlaying() const { return m_nState == DeckState::Playing; }
    bool IsPausing() const { return m_nState == DeckState::Pausing; }
    bool IsRecording() const { return m_nState == DeckState::Recording; }

    /// Receiver of play-position reports (not owned), or nullptr.
    void SetNotifyWindow(IPlayNotify* notify) { m_pNotifyWnd = notify; }
    IPlayNotify* GetNotifyWindow() const { return m_pNotifyWnd; }

    /// What the next playback sends through on its way to the device (not owned), or nullptr.
    /// It lasts for one playback: Stop forgets it. The meter then shows what is heard.
    void SetRefillProcessor(IRefillProcessor* processor) { m_pRefill = processor; }
    IRefillProcessor* GetRefillProcessor() const { return m_pRefill; }

    // --- playback (byte offsets) -----------------------------------------------------------
    /// Plays from startByte to the end of the sound; resumes when pausing.
    void Play(int startByte);
    /// Plays startByte … endByte; when pausing it resumes and the range only sets the loop.
    void PlayRange(int startByte, int endByte);
    /// Plays startByte … endByte leaving out skipFrom … skipTo (the cut as it will sound).
    void PlaySkipping(int startByte, int endByte, int skipFrom, int skipTo);
    void TogglePause();
    /// Ends playback; with report the final position, "(Stopped) " and zero levels go out first.
    void Stop(bool report);
    /// The refill: reclaims returned buffers, fills and queues free ones.
    void OnBufferDone();

    // --- recording -------------------------------------------------------------------------
    /// True when capture runs. A deck that plays is stopped first.
    bool StartRecording();
    /// One filled input buffer, handed back by the routing.
    void OnRecordedBlock(WaveHeader& header);
    /// Ends capture and inserts everything recorded at the view's cursor in one step.
    /// False when nothing had been recorded (the sound is unchanged).
    bool StopRecording();
    int GetRecordedBytes() const { return m_nRecordedBytes; }
    int GetRecordedFrames() const { return m_nRecordedFrames; }

    // --- queries -----------------------------------------------------------------------------
    /// Byte offset of the oldest buffer still queued: what the listener hears now.
    int GetPlayPosition() const { return m_startPos[m_nPlaySlot]; }
    /// Next byte the refill copies; the byte at which playback ends.
    int GetFillPosition() const { return m_nPos; }
    int GetEndPosition() const { return m_nEnd; }
    /// Frame ↔ byte conversions of this sound (0 for an empty sound).
    int FrameToByte(int frame) const;
    int ByteToFrame(int byte) const;
    /// The largest |sample| of a channel over the meter window at bytePos; −999999 when empty.
    int LevelAt(int channel, int bytePos) const;
    /// The device session of the open device (0 when none); events of other sessions are stale.
    uint64_t GetSession() const { return m_nSession; }

private:
    bool OpenOutput();
    void CloseOutput();
    void StartPlaying(int from, int to);
    void StopFromPlaying();
    void Resume();
    void FillSlot(int slot);
    void MeterSlot(int slot);
    void ReportPosition(int bytePos, bool final);
    void ShowStatus(const char* text, int bytePos);
    void ReportError(const DeviceStatus& status);
    bool AllocHeaders(int frames);
    void FreeHeaders();
    DeviceFormat DeviceFormatOfSound() const;
    /// A byte offset limited to the sound and moved back to the start of its frame.
    int ClampToFrame(int byte) const;
    void CloseInput();
    bool AcceptBlock(const WaveHeader& header);
    void MeterBlock(const uint8_t* data, int bytes);
    /// The recording's length so far after state ("(Recording) ", or "(Stopped) " once it ended).
    void ShowRecordStatus(const char* state);
    bool MergeRecording();
    IWaveDeviceSystem& Devices();

    std::vector<std::vector<uint8_t>> m_blocks;
    int m_nPlayDevice = -1;
    int m_nRecordDevice = -1;
    int m_nPlayBufferFrames = 1024;
    int m_nRecordBufferFrames = 1024;
    std::unique_ptr<IWaveIn> m_hWaveIn;
    std::unique_ptr<IWaveOut> m_hWaveOut;
    std::array<WaveHeader, kBufferCount> m_headers;
    std::array<bool, kBufferCount> m_inQueue{};
    std::array<int, kBufferCount> m_startPos{};
    std::array<std::array<int, 2>, kBufferCount> m_slotLevels{}; ///< peaks of processed buffers
    int m_nFillSlot = 0;
    int m_nPlaySlot = 0;
    int m_nPos = 0;
    int m_nEnd = 0;
    int m_nLoopStart = 0;
    int m_nLoopEnd = 0;
    DeckState m_nState = DeckState::Stopped;
    bool m_bBusy = false;
    bool m_bLoop = false;
    bool m_bSkip = false;
    int m_nSkipFrom = 0;
    int m_nSkipTo = 0;
    IPlayNotify* m_pNotifyWnd = nullptr;
    IRefillProcessor* m_pRefill = nullptr;
    int m_nRecordedBytes = 0;
    int m_nRecordedFrames = 0;
    IWaveDeviceSystem* m_pDeviceSystem = nullptr;
    uint64_t m_nSession = 0;
};

} // namespace velar
