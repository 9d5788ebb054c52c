#pragma once
#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <vector>

#include "audio/WaveDeck.h"

namespace velar {

/// The animated logo: a borderless window on top of everything, centred on the screen,
/// showing eleven frames 200 ms apart (the last one stays). A click hides it. At start-up
/// the main frame destroys it after three seconds; from the about box it runs modally and
/// ends after the same time or at a click. "logo.wav" of the data folder plays once as it
/// opens, if a device will play it; it fails silently otherwise.
class CLogoWnd : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 11;
    static constexpr int kFrameMs = 200;
    static constexpr int kShowMs = 3000;

    explicit CLogoWnd(QWidget* parent = nullptr);

    /// Shows it modelessly (start-up).
    void Open();
    /// Shows it modally until a click or three seconds have passed.
    void RunModal();
    int CurrentFrame() const { return m_nFrame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Start();
    void Tick();

    std::vector<QPixmap> m_frames;
    CWaveDeck m_sound;
    QTimer m_animation;
    int m_nFrame = 0;
};

} // namespace velar
