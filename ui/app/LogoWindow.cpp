/*
 * Plays the logo as a short sequence of pixmaps rendered in advance. The constructor draws each
 * frame once, so painting later only copies the current one. Open and RunModal both go through
 * Start, which centres the window, rewinds the sequence and tries the sound. A timer then advances
 * the frame number that paintEvent reads.
 */
#include "ui/app/LogoWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include "base/MessageSink.h"
#include "settings/ShippedSettings.h"

namespace velar {

CLogoWnd::CLogoWnd(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("LogoWindow"));
    QSize size;
    for (int i = 0; i < kFrameCount; ++i) {
        QSvgRenderer renderer(QStringLiteral(":/logo/logo1_%1.svg").arg(i));
        // Every frame takes the first one's size.
        if (i == 0) size = renderer.defaultSize().isValid() ? renderer.defaultSize() : QSize(400, 220);
        QPixmap pixmap(size);
        pixmap.fill(Qt::black);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        m_frames.push_back(pixmap);
    }
    // A thin frame around the picture.
    setFixedSize(size + QSize(2, 2));
    m_animation.setInterval(kFrameMs);
    connect(&m_animation, &QTimer::timeout, this, &CLogoWnd::Tick);
}

void CLogoWnd::Start()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    m_nFrame = 0;
    m_animation.start();
    // Like the system's simple sound player: no sound and no message when it cannot play.
    class Silent final : public IMessageSink {
        void ShowMessage(const std::string&) override {}
    } silent;
    // Covers Load and Play alike; declared after silent, so it is destroyed before the sink it was
    // given.
    const ScopedMessageSink quiet(silent);
    if (m_sound.IsStopped() && m_sound.Load(DataFolder() + "/logo.wav")) {
        m_sound.SetLoop(false);
        m_sound.Play(0);
    }
}

void CLogoWnd::Open()
{
    Start();
    show();
}

void CLogoWnd::RunModal()
{
    Start();
    QTimer::singleShot(kShowMs, this, &QDialog::accept);
    exec();
}

void CLogoWnd::Tick()
{
    // The index stops at 10, the last of eleven frames, so it stays valid for m_frames while the
    // timer keeps running.
    if (m_nFrame < kFrameCount - 1) {
        ++m_nFrame;
        update();
    }
}

void CLogoWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(64, 64, 64));
    // A one-pixel outline reaches one pixel past the rectangle's size, so a 402 by 222 window
    // needs 401 by 221 here.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawPixmap(1, 1, m_frames[static_cast<size_t>(m_nFrame)]);
}

void CLogoWnd::mousePressEvent(QMouseEvent*)
{
    if (isModal())
        accept();
    else
        hide();
}

} // namespace velar
