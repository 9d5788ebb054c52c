/*
 * Sets up a dock panel that can be moved, floated and closed, with a plain black widget as its
 * face.
 */
#include "ui/PlayMeterBar.h"

#include <QPalette>

namespace velar {

CPlayMeterBar::CPlayMeterBar(QWidget* parent) : QDockWidget(QStringLiteral("Play Meter"), parent)
{
    // QMainWindow's saveState and restoreState identify docks by this name, so changing it loses
    // the saved position.
    setObjectName(QStringLiteral("PlayMeterBar"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    auto* face = new QWidget(this);
    face->setObjectName(QStringLiteral("PlayMeterFace"));
    face->setMinimumSize(kWidth, kHeight);
    // The meter's background until the meters are drawn: the view's background colour.
    face->setAutoFillBackground(true);
    QPalette palette = face->palette();
    palette.setColor(QPalette::Window, Qt::black);
    face->setPalette(palette);
    setWidget(face);
}

} // namespace velar
