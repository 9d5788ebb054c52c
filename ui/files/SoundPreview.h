#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "audio/PlayNotify.h"

namespace velar {

class CWaveDeck;

/// The file dialogs' and the sample database's preview: one sound file read into a private
/// sound and played once through the playback engine, on the device the preferences chose.
/// Failures are not reported: the preview just does not play.
class CSoundPreview final : public QObject, private IPlayNotify {
    Q_OBJECT
public:
    explicit CSoundPreview(QObject* parent = nullptr);
    ~CSoundPreview() override;

    /// Stops what plays and starts the file from its beginning; false when it cannot be
    /// read or played.
    bool Play(const QString& path);
    void Stop();
    bool IsPlaying() const;
    /// The file playing (or last played).
    const QString& Path() const { return m_path; }
signals:
    /// Playback ended by itself (the file played out, or the device went away); sent once
    /// the engine is done with its buffers.
    void ended();

private:
    void OnPlayPosition(int bytePos, int dataBytes) override;

    std::unique_ptr<CWaveDeck> m_deck;
    QString m_path;
    bool m_bStopping = false;
};

} // namespace velar
