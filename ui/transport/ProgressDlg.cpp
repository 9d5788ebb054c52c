/*
 * Shows how far long work has come and lets the user stop it while that work holds the thread. The
 * owner calls Create, then moves the bar and polls CheckCancel, which lets clicks and keys
 * through. Every way to cancel ends in m_nCancel, which nothing here lowers.
 */
#include "ui/transport/ProgressDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "audio/WaitWithProgress.h"

namespace velar {

CProgressDlg::CProgressDlg(const QString& titleSuffix, QWidget* parent) : QDialog(parent, Qt::Window | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(QStringLiteral("Progress") + titleSuffix);
    setModal(false);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progress%1").arg(kBarId));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    auto* text = new QLabel(QStringLiteral("Press ESC or Cancel button to abort"), this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("button2"));
    connect(m_cancel, &QPushButton::clicked, this, &CProgressDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(text);
    layout->addWidget(line);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    setFixedWidth(330);
}

void CProgressDlg::Create()
{
    SetRange(0, 100);
    adjustSize();
    // Needs the size settled by adjustSize: for 330 × 120 on a 1920 × 1080 screen, 959, 539 less
    // 164, 59 gives 795, 480.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    show();
    raise();
}

void CProgressDlg::SetRange(int lower, int upper) { m_bar->setRange(lower, upper); }

void CProgressDlg::SetPos(int pos) { m_bar->setValue(pos); }

void CProgressDlg::SetPercent(int percent) { SetPos(percent); }

// Handling events may run other slots inside this call, so callers must expect that. The flag is
// read again afterwards because a click may just have raised it.
bool CProgressDlg::CheckCancel()
{
    if (m_nCancel) return true;
    QCoreApplication::processEvents();
    return m_nCancel != 0;
}

// The qualifier is needed: the bare name would find this member, not the free function.
bool CProgressDlg::WaitWithProgress(int durationMs) { return velar::WaitWithProgress(*this, durationMs); }

// QDialog::reject is not called, as it would hide the window while the work still runs.
void CProgressDlg::reject() { m_nCancel = 1; }

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    m_nCancel = 1;
    event->ignore();
}

} // namespace velar
