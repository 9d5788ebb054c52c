/*
 * Builds a stretching message label and five fixed labels after it, then reads and writes their
 * texts on request. The Pane value is used directly as the array index, so callers must pass one
 * of the five real panes and not kPaneCount.
 */
#include "ui/app/MainStatusBar.h"

#include <QLabel>

namespace velar {

CMainStatusBar::CMainStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("MainStatusBar"));
    m_message = new QLabel(QString::fromLatin1(kIdleMessage), this);
    m_message->setObjectName(QStringLiteral("MessagePane"));
    addWidget(m_message, 1);
    // The order must match the Pane enum, because index i here becomes the slot that SetPane and
    // PaneText use: i = 3 is Time, with the object name pane59146.
    static const char* const captions[kPaneCount] = {"Sampling Rate", "Bit Per Sample", "Channel", "Time", "Data Size"};
    for (int i = 0; i < kPaneCount; ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QStringLiteral("pane%1").arg(kFirstPaneId + i));
        pane->setToolTip(QString::fromLatin1(captions[i]));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // Each pane is as wide as its caption, like the string-table panes it stands for.
        pane->setMinimumWidth(fontMetrics().horizontalAdvance(QString::fromLatin1(captions[i])) + 16);
        addPermanentWidget(pane);
        m_panes[i] = pane;
    }
}

void CMainStatusBar::SetMessage(const QString& text) { m_message->setText(text); }

QString CMainStatusBar::Message() const { return m_message->text(); }

void CMainStatusBar::SetPane(Pane pane, const QString& text)
{
    // Skips the label when the text is unchanged, so repeated calls with the same value cost only
    // a comparison.
    if (m_panes[pane]->text() != text) m_panes[pane]->setText(text);
}

QString CMainStatusBar::PaneText(Pane pane) const { return m_panes[pane]->text(); }

void CMainStatusBar::ClearPanes()
{
    for (QLabel* pane : m_panes) pane->clear();
}

} // namespace velar
