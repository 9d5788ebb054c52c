#pragma once
#include <QObject>
#include <QStringList>

#include "document/WaveClipboard.h"

class QMimeData;

namespace velar {

/// The system clipboard for the editing core, through QClipboard: a copy offers the RIFF WAVE
/// image as audio/wav and audio/x-wav, a paste takes either. Whether the clipboard holds a
/// wave is learnt when it changes (dataChanged), not by asking on every menu refresh; the
/// bridge then says so, and the editor refreshes its command states.
class CClipboardBridge : public QObject, public IWaveClipboard {
    Q_OBJECT
public:
    /// Installs itself as the core's clipboard for its lifetime.
    explicit CClipboardBridge(QObject* parent = nullptr);
    ~CClipboardBridge() override;

    /// The MIME types of a wave, in the order a paste prefers them.
    static const QStringList& WaveTypes();
    /// Whether mime data holds a wave.
    static bool HoldsWave(const QMimeData* data);

    bool HasWave() const override { return m_bHasWave; }
    bool SetWaveImage(std::vector<uint8_t> image) override;
    bool ReadWaveImage(const ImageReader& read) override;

signals:
    /// The clipboard changed; hasWave says whether it now holds a wave.
    void changed(bool hasWave);

private:
    void Refresh();

    bool m_bHasWave = false;
    IWaveClipboard* m_pPrevious = nullptr;
};

} // namespace velar
