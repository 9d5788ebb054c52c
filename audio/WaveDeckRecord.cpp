// The recording half of CWaveDeck.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "audio/DeviceEvents.h"
#include "audio/DeviceList.h"
#include "audio/WaveDeck.h"
#include "base/MessageSink.h"
#include "base/StatusProgress.h"
#include "base/TextFormat.h"
#include "wave/OwnerView.h"

namespace velar {

namespace {
constexpr int kNoLevel = -9999999;
constexpr int64_t kLargestSound = std::numeric_limits<int32_t>::max();
} // namespace

// Queues the ring and starts capture; the sound gets no audio until StopRecording. A failed start
// never reaches the Recording state, so OnRecordedBlock ignores whatever the device still posts.
bool CWaveDeck::StartRecording()
{
    if (IsRecording()) return false;
    // The ring serves one device at a time.
    if (IsPlaying() || IsPausing()) Stop(false);
    m_blocks.clear();
    m_nRecordedBytes = 0;
    m_nRecordedFrames = 0;

    const int bytesPerSample = std::clamp(GetBitsPerSample() / 8, 1, 2);
    WaveFormat f;
    f.formatTag = 1;
    f.channels = static_cast<uint16_t>(GetChannels());
    f.samplesPerSec = static_cast<uint32_t>(GetRate());
    f.bitsPerSample = static_cast<uint16_t>(bytesPerSample * 8);
    f.blockAlign = static_cast<uint16_t>(bytesPerSample * GetChannels());
    f.avgBytesPerSec = f.blockAlign * f.samplesPerSec;
    SetWaveFormat(f);

    if (m_nRecordDevice == -2) return false;
    IDeviceEventTarget* target = DeviceEventTarget();
    if (!target) {
        ReportError({kMmNotEnabled, "Recording cannot start: no event loop receives the device's buffers."});
        return false;
    }
    m_nSession = NewDeviceSession();
    if (!AllocHeaders(m_nRecordBufferFrames)) {
        m_nSession = 0;
        ReportError({kMmNoMem, "Not enough memory for the recording buffers. Choose a smaller record buffer size in the "
                               "preferences."});
        return false;
    }
    DeviceStatus status = OpenInputOrDefault(Devices(), m_nRecordDevice, DeviceFormatOfSound(), *target, m_hWaveIn);
    // Every buffer is queued before Start, so the first samples have somewhere to go. The first
    // refusal ends the loop.
    for (int i = 0; status && i < kBufferCount; ++i) {
        m_headers[i].prepared = true;
        status = m_hWaveIn->AddBuffer(m_headers[i]);
        m_inQueue[i] = static_cast<bool>(status);
    }
    if (status) status = m_hWaveIn->Start();
    if (!status) {
        // Nothing stays open after a failed start: the buffers would be reused by the next one.
        CloseInput();
        ReportError(status);
        return false;
    }
    // Buffers are filled in the order they were added, so slot 0 comes back first. One that is
    // already full is not lost: its event is handled on this same thread, after the state is set.
    m_nPlaySlot = 0;
    m_nState = DeckState::Recording;
    return true;
}

// Also serves a start that failed before a device was open. Reset takes the buffers back before
// FreeHeaders, since the device writes into queued ones from its own thread.
void CWaveDeck::CloseInput()
{
    if (m_hWaveIn) {
        m_hWaveIn->Reset();
        m_hWaveIn->Close();
        m_hWaveIn.reset();
    }
    FreeHeaders();
    m_nSession = 0;
}

// True also for an empty buffer, which adds nothing. False means recording must end; blocks and
// totals are then unchanged.
bool CWaveDeck::AcceptBlock(const WaveHeader& header)
{
    const int n = static_cast<int>(std::min(header.bytesRecorded.load(), header.bufferLength));
    if (n <= 0) return true;
    // Added in 64 bits, as the sum can pass the int range: with 2,147,480,000 bytes held, 3,647
    // more fit and a 4,096-byte block is refused.
    if (GetDataSize() + int64_t(m_nRecordedBytes) + n > kLargestSound) {
        ShowMessage("The recording has reached the largest size a sound can have (2 GB) and was stopped.");
        return false;
    }
    try {
        m_blocks.emplace_back(header.data.get(), header.data.get() + n);
    } catch (const std::bad_alloc&) {
        ShowMessage("Not enough memory to go on recording; the recording was stopped.");
        return false;
    }
    if (m_pOwnerView) MeterBlock(header.data.get(), n);
    m_nRecordedBytes += n;
    m_nRecordedFrames = GetBlockAlign() ? m_nRecordedBytes / GetBlockAlign() : 0;
    if (m_pOwnerView) ShowRecordStatus("(Recording) ");
    return true;
}

void CWaveDeck::OnRecordedBlock(WaveHeader& header)
{
    // Drops an event from an earlier session, and one whose buffer StopRecording has already taken
    // in and marked by clearing done.
    if (!IsRecording() || header.user != this || header.session != m_nSession || !header.done) return;
    header.prepared = false;
    if (header.error) {
        // The device went away: keep what came before and tell the user.
        header.done = false;
        StopRecording();
        ReportError({header.error, "The recording device went away; what was recorded before was kept. Check that the "
                                   "sound server is running and the device is connected."});
        return;
    }
    if (!AcceptBlock(header)) {
        // The loop in StopRecording starts at this slot, the oldest; with done cleared it ends
        // there and does not offer the refused block again.
        header.done = false;
        header.bytesRecorded = 0;
        StopRecording();
        return;
    }
    // StopRecording begins with the oldest slot outstanding; after 9 comes 0. The fields below are
    // reset before AddBuffer, because from then on the device may set them.
    m_nPlaySlot = (header.slot + 1) % kBufferCount;
    header.done = false;
    header.bytesRecorded = 0;
    header.prepared = true;
    (void)m_hWaveIn->AddBuffer(header);
}

// Needs an owner view, like ShowRecordStatus; callers test m_pOwnerView first.
void CWaveDeck::MeterBlock(const uint8_t* data, int bytes)
{
    const int channels = GetChannels();
    int left = kNoLevel, right = kNoLevel;
    if (GetBytesPerSample() == 1) {
        // Unsigned bytes have silence at 128: 28 gives 100, and 0 gives 128, which wraps to −128
        // and still counts as 128.
        for (int i = 0; i < bytes; ++i) left = std::max(left, std::abs(static_cast<int>(static_cast<int8_t>(128 - data[i]))));
        right = left;
    } else {
        const int count = ((bytes / 2) / channels) / GetBytesPerSample();
        for (int c = 0; c < channels; ++c) {
            int level = kNoLevel;
            for (int i = 0; i < count; ++i) {
                const uint8_t* p = data + 2 * (i * channels + c);
                // Low byte first; the cast restores the sign. Bytes 0x00 0x80 are −32768, and abs
                // on int gives 32768 without overflow.
                level = std::max(level, std::abs(static_cast<int>(static_cast<int16_t>(p[0] | (p[1] << 8)))));
            }
            (c == 0 ? left : right) = level;
        }
        if (channels == 1) right = left;
    }
    m_pOwnerView->SetLeftLevel(left);
    m_pOwnerView->SetRightLevel(right);
}

void CWaveDeck::ShowRecordStatus(const char* state)
{
    const double seconds = GetRate() ? static_cast<double>(m_nRecordedFrames) / GetRate() : 0.0;
    m_pOwnerView->ShowStatusText(state + TimeText(seconds) + Format(" / %d Samples", m_nRecordedFrames) +
                                 Format(" / %d Bytes", m_nRecordedBytes));
}

bool CWaveDeck::StopRecording()
{
    if (!IsRecording()) return false;
    // Set first, so a nested call returns at once and OnRecordedBlock ignores events of the
    // buffers handed back below.
    m_nState = DeckState::Stopped;
    if (m_pOwnerView) m_pOwnerView->ShowWaitCursor(true);

    // Stop hands back the buffer being filled. It and any buffer whose message is still on
    // its way hold sound the user recorded: take them in ring order before the device goes.
    m_hWaveIn->Stop();
    for (int i = 0; i < kBufferCount; ++i) {
        WaveHeader& h = m_headers[(m_nPlaySlot + i) % kBufferCount];
        // The first buffer not done ends the recorded data; with slot 8 oldest the order is 8, 9,
        // 0, 1. A refused block ends it too, since taking later ones would leave a gap.
        if (!h.done || !AcceptBlock(h)) break;
        h.done = false;
    }
    CloseInput();
    if (m_pOwnerView) {
        m_pOwnerView->SetLeftLevel(0);
        m_pOwnerView->SetRightLevel(0);
        // The last "(Recording) " report would stay as if it went on.
        ShowRecordStatus("(Stopped) ");
    }
    const bool merged = m_nRecordedBytes > 0 && MergeRecording();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    if (m_pOwnerView) m_pOwnerView->ShowWaitCursor(false);
    return merged;
}

bool CWaveDeck::MergeRecording()
{
    const int align = std::max(1, static_cast<int>(GetBlockAlign()));
    // Whole frames only: a partial frame at the end would shift every later sample.
    const int recorded = m_nRecordedBytes - m_nRecordedBytes % align;
    if (recorded == 0) return false;
    // Without a view the recording goes in at frame 0.
    const int cursor = std::clamp(m_pOwnerView ? m_pOwnerView->GetCursorFrame() : 0, 0, GetFrameCount());

    IStatusProgress& progress = StatusProgress();
    progress.Show("Recorded data ready", 100, 0, 100, false);
    // The insert of every edit: the markers after the cursor move on with the audio they mark.
    const int end = InsertFrames(cursor, recorded / align, [&](uint8_t* gap) {
        const int k = static_cast<int>(m_blocks.size());
        int64_t at = 0;
        for (int i = 0; i < k && at < recorded; ++i) {
            // With 4 blocks, i = 1 gives 100 / (4 / 1) = 25; i = 0 is handled apart because i is a
            // divisor.
            progress.SetPos(i == 0 ? 0 : static_cast<int>(100.0f / (static_cast<float>(k) / static_cast<float>(i)) + 0.5f));
            const auto& block = m_blocks[i];
            // Cuts off the partial frame: with 4-byte frames and 4,099 bytes recorded, copying
            // ends at 4,096.
            const size_t n = std::min<size_t>(block.size(), static_cast<size_t>(recorded - at));
            std::memcpy(gap + at, block.data(), n);
            at += static_cast<int64_t>(n);
        }
        progress.SetPos(100);
    });
    progress.Remove();
    if (end < 0) {
        ShowMessage("Not enough memory to insert the recording; the sound is unchanged.");
        return false;
    }
    if (m_pOwnerView) m_pOwnerView->RepaintView();
    return true;
}

} // namespace velar
