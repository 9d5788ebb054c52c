/*
 * Plays the deck's own sample block through a wave output device, using its headers as a ring of
 * buffers. A play method opens the device paused, sets the byte range and runs OnBufferDone, which
 * takes back finished buffers, fills free ones through FillSlot, queues them and restarts the
 * device. Returned buffers bring it round again until the range is used up and the ring is empty;
 * then it calls Stop. m_nFillSlot and m_nPlaySlot walk the ring in the same order, and m_startPos
 * keeps each slot's first byte for the reports. StartPlaying needs a successful OpenOutput before
 * it.
 */
#include "audio/WaveDeck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/DeviceEvents.h"
#include "audio/DeviceList.h"
#include "audio/PlayNotify.h"
#include "audio/RefillProcessor.h"
#include "wave/OwnerView.h"

namespace velar {

namespace {
constexpr const char* kStopped = "(Stopped) ";
constexpr const char* kPlaying = "(Playing) ";
constexpr const char* kPausing = "(Pausing) ";
} // namespace

CWaveDeck::CWaveDeck() { RegisterDeck(this); }

// Only the CWaveBuffer part is copied. The deck's own members take their defaults, so the copy
// starts stopped, with no device and no buffers.
CWaveDeck::CWaveDeck(const CWaveDeck& source) : CWaveBuffer(source) { RegisterDeck(this); }

CWaveDeck::~CWaveDeck()
{
    UnregisterDeck(this);
    // The devices must let go of the buffers before they are freed.
    if (IsPlaying() || IsPausing()) {
        // The device is closed directly here, because Stop would also call the owner view's
        // ResetPlayCursor.
        m_nState = DeckState::Stopped;
        CloseOutput();
    } else if (IsRecording()) {
        m_nState = DeckState::Stopped;
        CloseInput();
    }
}

IWaveDeviceSystem& CWaveDeck::Devices() { return m_pDeviceSystem ? *m_pDeviceSystem : WaveDeviceSystem(); }

int CWaveDeck::FrameToByte(int frame) const
{
    const int frames = GetFrameCount();
    // The product needs 64 bits: frame 1,000,000 of a 4,000,000-byte sound gives 4,000,000,000,000
    // before the division.
    return frames ? static_cast<int>(int64_t(frame) * GetDataSize() / frames) : 0;
}

int CWaveDeck::ByteToFrame(int byte) const
{
    const int size = GetDataSize();
    return size ? static_cast<int>(int64_t(byte) * GetFrameCount() / size) : 0;
}

int CWaveDeck::ClampToFrame(int byte) const
{
    // At least 1, so the remainder below never divides by zero. With 4-byte frames and 4000 bytes
    // of sound, 1003 becomes 1000, -5 becomes 0 and 5000 becomes 4000.
    const int align = std::max(1, static_cast<int>(GetBlockAlign()));
    byte = std::clamp(byte, 0, GetDataSize());
    return byte - byte % align;
}

void CWaveDeck::ReportError(const DeviceStatus& status)
{
    SetError(status.text);
    // Our own text says more than the code's system text; show it whatever the code.
    ReportMmError(status.text.empty() ? status.code : 0);
}

void CWaveDeck::FreeHeaders()
{
    for (WaveHeader& h : m_headers) {
        h.data.reset();
        h.bufferLength = 0;
        h.bytesRecorded = 0;
        h.done = false;
        h.error = 0;
        h.prepared = false;
        h.session = 0;
    }
    m_inQueue.fill(false);
}

bool CWaveDeck::AllocHeaders(int frames)
{
    // The old buffers go first, so a refused size leaves the ring empty.
    FreeHeaders();
    const int64_t bytes = int64_t(std::max(frames, 0)) * GetChannels() * GetBytesPerSample();
    // 1024 stereo 16-bit frames need 4096 bytes. A zero or negative frame count gives 0 bytes and
    // is refused, as is a single buffer above 268,435,456 bytes.
    if (bytes <= 0 || bytes > (int64_t(1) << 28)) return false;
    for (int i = 0; i < kBufferCount; ++i) {
        WaveHeader& h = m_headers[i];
        h.data.reset(new (std::nothrow) uint8_t[bytes]);
        if (!h.data) {
            FreeHeaders();
            return false;
        }
        h.bufferLength = static_cast<uint32_t>(bytes);
        h.user = this;
        h.slot = i;
        h.session = m_nSession;
    }
    return true;
}

DeviceFormat CWaveDeck::DeviceFormatOfSound() const
{
    return DeviceFormat{GetChannels(), GetRate(), 8 * GetBytesPerSample()};
}

bool CWaveDeck::OpenOutput()
{
    if (m_nPlayDevice == -2) return false;
    IDeviceEventTarget* target = DeviceEventTarget();
    if (!target) {
        ReportError({kMmNotEnabled, "Playback cannot start: no event loop receives the device's buffers."});
        return false;
    }
    // The session must be drawn before AllocHeaders, which stamps it into the headers.
    m_nSession = NewDeviceSession();
    if (!AllocHeaders(m_nPlayBufferFrames)) {
        m_nSession = 0;
        ReportError({kMmNoMem, "Not enough memory for the playback buffers. Choose a smaller playback buffer size in "
                               "the preferences."});
        return false;
    }
    m_nFillSlot = 0;
    m_nPlaySlot = 0;
    DeviceStatus status = OpenOutputOrDefault(Devices(), m_nPlayDevice, DeviceFormatOfSound(), *target, m_hWaveOut);
    // Paused at once, so the first buffers queue without sounding.
    if (status) status = m_hWaveOut->Pause();
    // Either the open or the pause may have failed, so m_hWaveOut can be null or hold an open
    // device here.
    if (!status) {
        if (m_hWaveOut) m_hWaveOut->Close();
        m_hWaveOut.reset();
        FreeHeaders();
        m_nSession = 0;
        ReportError(status);
        return false;
    }
    return true;
}

void CWaveDeck::CloseOutput()
{
    if (m_hWaveOut) {
        // Reset makes the device hand back what is queued. It reads the buffers from its own
        // thread, so they may be freed only after Reset and Close.
        m_hWaveOut->Reset();
        for (int i = 0; i < kBufferCount; ++i)
            if (m_inQueue[i]) m_headers[i].prepared = false;
        const DeviceStatus status = m_hWaveOut->Close();
        m_hWaveOut.reset();
        if (!status) ReportError(status);
    }
    FreeHeaders();
    m_nSession = 0;
}

// The state and the busy flag must be set before OnBufferDone, which otherwise returns at once. An
// empty range queues nothing, so that first call already stops the deck again.
void CWaveDeck::StartPlaying(int from, int to)
{
    m_nPos = from;
    m_nEnd = to;
    m_nState = DeckState::Playing;
    m_bBusy = false;
    OnBufferDone();
}

void CWaveDeck::StopFromPlaying()
{
    ReportPosition(m_startPos[m_nPlaySlot], true);
    ShowStatus(kStopped, m_startPos[m_nPlaySlot]);
    // Stop clears the loop flag; keeping it here lets the playback that follows still loop.
    const bool loop = m_bLoop;
    Stop(false);
    m_bLoop = loop;
}

void CWaveDeck::Resume()
{
    m_nState = DeckState::Playing;
    m_bBusy = false;
    if (m_hWaveOut) {
        if (const DeviceStatus status = m_hWaveOut->Restart(); !status) ReportError(status);
    }
    // Buffers handed back just as the pause began were not reclaimed then.
    OnBufferDone();
}

// A playing deck is stopped and starts again at startByte. A pausing one keeps its queued buffers,
// position and end, so startByte is ignored and only the loop range changes, to the whole sound.
void CWaveDeck::Play(int startByte)
{
    if (!HasData()) return;
    if (IsRecording()) StopRecording();
    if (IsPlaying()) StopFromPlaying();
    m_nLoopStart = 0;
    m_nLoopEnd = GetDataSize();
    if (IsPausing()) {
        ReportPosition(m_startPos[m_nPlaySlot], true);
        ShowStatus(kPlaying, m_startPos[m_nPlaySlot]);
        TogglePause();
        return;
    }
    if (!OpenOutput()) return;
    StartPlaying(ClampToFrame(startByte), GetDataSize());
}

void CWaveDeck::PlayRange(int startByte, int endByte)
{
    if (!HasData()) return;
    if (IsRecording()) StopRecording();
    const int a = ClampToFrame(startByte);
    const int b = ClampToFrame(endByte);
    m_nLoopStart = a;
    m_nLoopEnd = b;
    if (IsPausing()) {
        ReportPosition(m_startPos[m_nPlaySlot], false);
        ShowStatus(kPlaying, m_startPos[m_nPlaySlot]);
        Resume();
        return;
    }
    if (IsPlaying()) StopFromPlaying();
    if (!OpenOutput()) return;
    StartPlaying(a, b);
}

void CWaveDeck::PlaySkipping(int startByte, int endByte, int skipFrom, int skipTo)
{
    // Both skip ends must lie within the range. If skipTo is not after skipFrom the call still
    // plays, but FillSlot then leaves nothing out.
    if (!(startByte < endByte && startByte <= skipFrom && skipFrom <= endByte && startByte <= skipTo && skipTo <= endByte))
        return;
    if (!HasData()) return;
    if (IsRecording()) StopRecording();
    // A pausing deck holds an open device too; opening another would share the ring.
    if (IsPlaying() || IsPausing()) Stop(true);
    if (!OpenOutput()) return;
    // Set only now, because Stop above clears the skip.
    m_nSkipFrom = ClampToFrame(skipFrom);
    m_nSkipTo = ClampToFrame(skipTo);
    m_bSkip = true;
    StartPlaying(ClampToFrame(startByte), ClampToFrame(endByte));
}

void CWaveDeck::TogglePause()
{
    if (IsPausing()) {
        Resume();
        ShowStatus(kPlaying, m_startPos[m_nPlaySlot]);
    } else if (IsPlaying()) {
        m_nState = DeckState::Pausing;
        if (m_hWaveOut) {
            if (const DeviceStatus status = m_hWaveOut->Pause(); !status) ReportError(status);
        }
        ShowStatus(kPausing, m_startPos[m_nPlaySlot]);
    }
}

void CWaveDeck::Stop(bool report)
{
    m_bLoop = false;
    m_pRefill = nullptr;
    if (!IsPlaying() && !IsPausing()) return;
    if (report) {
        ReportPosition(m_startPos[m_nPlaySlot], true);
        ShowStatus(kStopped, m_startPos[m_nPlaySlot]);
        if (m_pOwnerView) {
            m_pOwnerView->SetLeftLevel(0);
            m_pOwnerView->SetRightLevel(0);
        }
    }
    m_bSkip = false;
    m_nSkipFrom = 0;
    m_nSkipTo = 0;
    // The state changes before the device closes, so a refill that arrives from here on returns at
    // its state check.
    m_nState = DeckState::Stopped;
    CloseOutput();
    if (m_pOwnerView) m_pOwnerView->ResetPlayCursor();
}

void CWaveDeck::OnBufferDone()
{
    SetRoutingFlag(true);
    // A paused device returns nothing new; buffers that came back just before the pause
    // wait for the resume, which reclaims them.
    if (!IsPlaying() || m_bBusy) return;
    // Held while the views and the device are called, so a nested call returns at the check above
    // instead of moving the slots a second time.
    m_bBusy = true;

    unsigned failure = 0;
    // Takes buffers back in ring order and halts at the first one not done. With m_nPlaySlot at 8
    // and slots 8, 9 and 0 done, it ends at 1.
    while (m_inQueue[m_nPlaySlot] && m_headers[m_nPlaySlot].done) {
        WaveHeader& h = m_headers[m_nPlaySlot];
        if (h.error) failure = h.error;
        h.prepared = false;
        m_inQueue[m_nPlaySlot] = false;
        m_nPlaySlot = (m_nPlaySlot + 1) % kBufferCount;
    }

    DeviceStatus status;
    // Runs until the ring is full or the range is used up. With 4096-byte buffers, range 0 to
    // 10000 and no loop, the slots start at 0, 4096 and 8192, and the third is padded after 1808
    // bytes.
    while (!failure && !m_inQueue[m_nFillSlot]) {
        if (m_nPos >= m_nEnd) {
            // An empty loop range would refill forever without moving.
            if (!m_bLoop || m_nLoopStart >= m_nLoopEnd) break;
            m_nPos = m_nLoopStart;
            m_nEnd = m_nLoopEnd;
            continue;
        }
        const int slot = m_nFillSlot;
        m_startPos[slot] = m_nPos;
        FillSlot(slot);
        m_headers[slot].prepared = true;
        m_headers[slot].done = false;
        m_headers[slot].error = 0;
        status = m_hWaveOut->Write(m_headers[slot]);
        if (!status) break;
        // Marked only after the device accepted the buffer; a refused one stays out of the queue.
        m_inQueue[slot] = true;
        m_nFillSlot = (m_nFillSlot + 1) % kBufferCount;
    }

    // A device that went away returns its buffers failed or refuses new ones: stop and say so,
    // rather than wait for buffers that never come back.
    if (failure || !status) {
        // A good status here means that a returned buffer carried the error, so the status is
        // built from that code.
        if (status) status = {failure, kPlaybackLostText};
        Stop(true);
        m_bBusy = false;
        ReportError(status);
        return;
    }

    const bool allFree = std::none_of(m_inQueue.begin(), m_inQueue.end(), [](bool q) { return q; });
    // Reaching the end of the range is not enough: the queued buffers must come back first, or the
    // tail of the sound would be cut off.
    if (m_nPos + 1 >= m_nEnd && allFree) {
        Stop(true);
        // Stop showed the start of the last play slot; this replaces it with the position where
        // the copying ended.
        ShowStatus(kStopped, m_nPos);
        m_bBusy = false;
        return;
    }
    ReportPosition(m_startPos[m_nPlaySlot], false);
    ShowStatus(kPlaying, m_startPos[m_nPlaySlot]);
    m_bBusy = false;
    // The device was opened paused, so on the first pass sound begins only here, once the buffers
    // are queued.
    if (const DeviceStatus restart = m_hWaveOut->Restart(); !restart) ReportError(restart);
}

// Fills one buffer from m_nPos in one or more pieces, since it may cross the skip or the loop end.
// With 4096 bytes to fill and a loop from 0 to 1000, it copies 1000 bytes four times, then 96, and
// leaves m_nPos at 96.
void CWaveDeck::FillSlot(int slot)
{
    WaveHeader& h = m_headers[slot];
    uint8_t* out = h.data.get();
    const int length = static_cast<int>(h.bufferLength);
    const uint8_t* sound = GetData();
    int filled = 0;
    int lastCopied = -1; // byte offset just past the last copy
    for (int guard = 0; filled < length; ++guard) {
        // The skip leaves out exactly skipFrom … skipTo wherever they fall in the buffer.
        if (m_bSkip && m_nPos >= m_nSkipFrom && m_nPos < m_nSkipTo) m_nPos = m_nSkipTo;
        if (m_nPos >= m_nEnd) {
            // If the skip covers the whole loop range, the rounds wrap without copying; the guard
            // ends them.
            if (!m_bLoop || m_nLoopStart >= m_nLoopEnd || guard > length) break;
            m_nPos = m_nLoopStart;
            m_nEnd = m_nLoopEnd;
            continue;
        }
        int stop = m_nEnd;
        // Ends the piece where the skip begins. Playing 0 to 5000 without 1000 to 3000 copies 0 to
        // 1000, then 3000 to 5000, so 3000 bytes are filled.
        if (m_bSkip && m_nPos < m_nSkipFrom) stop = std::min(stop, m_nSkipFrom);
        const int n = std::min(stop - m_nPos, length - filled);
        std::memcpy(out + filled, sound + m_nPos, static_cast<size_t>(n));
        // The processor is given the copy in the device buffer, not the sound itself, once per
        // piece and with the piece's source offset.
        if (m_pRefill) m_pRefill->ProcessRefill(out + filled, n, m_nPos);
        filled += n;
        m_nPos += n;
        lastCopied = m_nPos;
    }
    if (filled < length) {
        // The last buffer is padded with the last sample so it ends without a click (the last
        // one heard, when the sound went through a processor).
        const int width = GetBytesPerSample();
        const int from = lastCopied >= width ? lastCopied - width : -1;
        const uint8_t* last = m_pRefill ? (filled >= width ? out + filled - width : nullptr) : (from >= 0 ? sound + from : nullptr);
        if (width == 2) {
            const uint8_t lo = last ? last[0] : 0, hi = last ? last[1] : 0;
            for (int i = filled; i + 1 < length; i += 2) {
                out[i] = lo;
                out[i + 1] = hi;
            }
        } else {
            // Without a last sample the padding is silence, which is 0x80 in unsigned 8-bit
            // samples and 0 in the 16-bit branch above.
            std::memset(out + filled, last ? last[0] : 0x80, static_cast<size_t>(length - filled));
        }
    }
    if (m_pRefill) MeterSlot(slot);
}

// Finds each channel's peak in a filled buffer. Samples are interleaved, so in 16-bit stereo byte
// offset 6 is sample 3 and belongs to channel 1. The peak array has two entries, so the sound must
// have one or two channels.
void CWaveDeck::MeterSlot(int slot)
{
    const WaveHeader& h = m_headers[slot];
    const int channels = GetChannels();
    const int width = GetBytesPerSample();
    std::array<int, 2> peak{};
    for (uint32_t i = 0; i + width <= h.bufferLength; i += static_cast<uint32_t>(width)) {
        const uint8_t* p = h.data.get() + i;
        const int v = width == 2 ? static_cast<int16_t>(ReadLE16(p)) : static_cast<int>(p[0]) - 128;
        int& level = peak[static_cast<size_t>((i / static_cast<uint32_t>(width)) % static_cast<uint32_t>(channels))];
        level = std::max(level, std::abs(v));
    }
    m_slotLevels[static_cast<size_t>(slot)] = peak;
}

int CWaveDeck::LevelAt(int channel, int bytePos) const
{
    const int size = GetDataSize();
    int q = bytePos + m_nPlayBufferFrames;
    if (q > size) q = size;
    else if (q > m_nEnd) q = m_nEnd;
    const int from = ByteToFrame(bytePos), to = ByteToFrame(q);
    int level = -999999;
    for (int f = from; f < to; ++f) level = std::max(level, std::abs(GetSample(channel, f)));
    return level;
}

void CWaveDeck::ReportPosition(int bytePos, bool final)
{
    const int size = GetDataSize();
    if (m_pOwnerView && bytePos >= 0) {
        if (m_pOwnerView->PlayScrolling() == 1) m_pOwnerView->UpdatePlayCursor(bytePos, size, final);
        // With a processor the levels are those MeterSlot stored for the play slot; without one
        // they are worked out from the sound at bytePos. A mono sound shows its one level on both
        // sides.
        const auto& heard = m_slotLevels[static_cast<size_t>(m_nPlaySlot)];
        const int left = m_pRefill ? heard[0] : LevelAt(0, bytePos);
        m_pOwnerView->SetLeftLevel(left);
        m_pOwnerView->SetRightLevel(GetChannels() == 2 ? (m_pRefill ? heard[1] : LevelAt(1, bytePos)) : left);
    }
    if (m_pNotifyWnd) {
        // A final report gives the size as the position too, so the receiver sees the end reached
        // wherever playback stopped.
        if (final) m_pNotifyWnd->OnPlayPosition(size, size);
        else m_pNotifyWnd->OnPlayPosition(m_startPos[m_nPlaySlot], size);
    }
}

void CWaveDeck::ShowStatus(const char* text, int bytePos)
{
    if (!m_pOwnerView || bytePos < 0) return;
    const int size = GetDataSize();
    const int frames = GetFrameCount();
    // Gives frames per second: 176400 bytes per second with 1000 frames in 4000 bytes makes 44100.
    const int perSecond = size ? static_cast<int>(static_cast<int64_t>(GetAvgBytesPerSec()) * frames / size) : 0;
    m_pOwnerView->ShowPlayStatus(text, bytePos, size, frames, perSecond);
}

} // namespace velar
