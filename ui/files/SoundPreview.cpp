#include "ui/files/SoundPreview.h"

#include "audio/DeviceSettings.h"
#include "audio/WaveDeck.h"
#include "base/MessageSink.h"
#include "wave/SoundFile.h"

namespace velar {
namespace {

class QuietSink final : public IMessageSink {
    void ShowMessage(const std::string&) override {}
};

} // namespace

CSoundPreview::CSoundPreview(QObject* parent) : QObject(parent) {}

CSoundPreview::~CSoundPreview() { Stop(); }

bool CSoundPreview::Play(const QString& path)
{
    Stop();
    m_path = path;
    QuietSink quiet;
    const ScopedMessageSink guard(quiet);
    m_deck = std::make_unique<CWaveDeck>();
    ApplyDeviceSettings(*m_deck);
    if (!ReadSoundFile(path.toStdString(), *m_deck) || !m_deck->HasData()) {
        m_deck.reset();
        return false;
    }
    m_deck->SetNotifyWindow(this);
    m_deck->SetLoop(false);
    m_deck->Play(0);
    if (!m_deck->IsPlaying()) {
        m_deck.reset();
        return false;
    }
    return true;
}

void CSoundPreview::Stop()
{
    if (!m_deck) return;
    m_bStopping = true;
    if (!m_deck->IsStopped()) m_deck->Stop(false);
    m_bStopping = false;
    m_deck.reset();
}

bool CSoundPreview::IsPlaying() const { return m_deck && m_deck->IsPlaying(); }

void CSoundPreview::OnPlayPosition(int bytePos, int dataBytes)
{
    // The final report of a play that ended by itself comes from inside the engine's refill,
    // which must finish before anyone may start or stop again.
    if (m_bStopping || bytePos != dataBytes) return;
    QMetaObject::invokeMethod(this, &CSoundPreview::ended, Qt::QueuedConnection);
}

} // namespace velar
