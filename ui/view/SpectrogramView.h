#pragma once
#include <QImage>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "settings/SpectrogramSettings.h"
#include "ui/app/CommandTarget.h"
#include "ui/view/FrequencyRuler.h"
#include "ui/view/WaveImage.h"

namespace velar {

class CSoundView;
class CSpectrogramCache;

/// What a view needs to show its sound as a spectrogram instead of a waveform: the switch of
/// View > Spectrogram (this window only; the last choice is what new windows open with), the
/// Spectrogram page's settings, the column cache and the image drawn from it. As columns
/// arrive from the workers it takes them in, hands out more and repaints the view, at most
/// every kRepaintMs.
class CSpectrogramView : public QObject, public CCommandTarget {
    Q_OBJECT
public:
    static constexpr int kRepaintMs = 25;

    explicit CSpectrogramView(CSoundView& view);
    ~CSpectrogramView() override;

    bool IsShown() const { return m_bShown; }
    /// Turns the spectrogram on or off in this window and keeps the choice for new ones.
    void Show(bool on);
    /// The page's settings again (preferences accepted): another window starts the columns
    /// over. With takeSwitch (a new window) the spectrogram shows when the last choice was it.
    void ReadSettings(bool takeSwitch);
    const SpectrogramSettings& Settings() const { return m_settings; }

    /// The column cache, made on first use for the settings' window.
    CSpectrogramCache& Cache();
    /// The wave area as a spectrogram: follows the sound, takes in arrived columns, and draws
    /// again when the key or the columns changed.
    const QImage& Image(const CWaveImage::Key& key);
    /// The vertical ruler for the view's layout.
    CFrequencyRuler Ruler() const;
    /// What the status bar says of a point of the wave area: "(Spectrogram) 1000 Hz, -6.0 dB",
    /// the frequency of its row and the level drawn there (without the gain); empty outside
    /// the lanes.
    QString PointText(const QPoint& at);

private:
    void OnArrival();

    CSoundView& m_view;
    SpectrogramSettings m_settings;
    bool m_bShown = false;
    std::unique_ptr<CSpectrogramCache> m_cache;
    QTimer m_repaint;
    QImage m_image;
    CWaveImage::Key m_key;
    uint64_t m_nArrivals = 0;
    uint64_t m_nVersion = 0, m_nDrawnVersion = ~uint64_t{0};
};

} // namespace velar
