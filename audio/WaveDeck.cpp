#include "audio/WaveDeck.h"

namespace velar {

CWaveDeck::CWaveDeck() = default;
CWaveDeck::CWaveDeck(const CWaveDeck& source) : CWaveBuffer(source) {}
CWaveDeck::~CWaveDeck() = default;

void CWaveDeck::Play(int) {}
void CWaveDeck::PlayRange(int, int) {}
void CWaveDeck::PlaySkipping(int, int, int, int) {}
void CWaveDeck::TogglePause() {}
void CWaveDeck::Stop(bool) { m_bLoop = false; }
void CWaveDeck::OnBufferDone() {}
bool CWaveDeck::StartRecording() { return false; }
void CWaveDeck::OnRecordedBlock(WaveHeader&) {}
bool CWaveDeck::StopRecording() { return false; }
int CWaveDeck::FrameToByte(int frame) const
{
    const int frames = GetFrameCount();
    return frames ? static_cast<int>(int64_t(frame) * GetDataSize() / frames) : 0;
}
int CWaveDeck::ByteToFrame(int byte) const
{
    const int size = GetDataSize();
    return size ? static_cast<int>(int64_t(byte) * GetFrameCount() / size) : 0;
}
int CWaveDeck::LevelAt(int, int) const { return -999999; }

} // namespace velar
