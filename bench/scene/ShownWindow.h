#pragma once
// The scene benches draw into a real window: shown and exposed by the X server first.
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <thread>

namespace velar {

/// Shows the widget and waits up to a second for it to be exposed; false when it never is.
inline bool ShowExposed(QWidget& widget)
{
    widget.show();
    for (int i = 0; i < 500 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return widget.windowHandle() && widget.windowHandle()->isExposed();
}

} // namespace velar
