#include "ui/app/ChildFrame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <algorithm>
#include <QStatusBar>
#include <QVBoxLayout>

#include "document/SoundDoc.h"
#include "ui/app/DocCommands.h"
#include "ui/files/RegionCommands.h"
#include "ui/view/SoundView.h"
#include "ui/transport/ViewTransport.h"

namespace velar {
namespace {

// A status pane that asks for its width but gives it up when the window is narrowed.
class CStatusPane final : public QLabel {
public:
    CStatusPane(int width, QWidget* parent) : QLabel(parent), m_nWidth(width) {}
    QSize sizeHint() const override { return {std::max(m_nWidth, QLabel::sizeHint().width()), QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int m_nWidth;
};

} // namespace

CChildFrame::CChildFrame(CSoundDoc& document, std::function<bool(CChildFrame&)> canClose, QWidget* parent)
    : QMdiSubWindow(parent), m_doc(document), m_canClose(std::move(canClose))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/icons/zoom-default.svg")));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pView = new CSoundView(document, this);
    layout->addWidget(m_pView, 1);
    m_pStatus = new QStatusBar(body);
    m_pStatus->setSizeGripEnabled(false);
    const int widths[5] = {0, 170, 90, 90, 90};
    for (int i = 0; i < 5; ++i) {
        m_panes[i] = new CStatusPane(widths[i], m_pStatus);
        m_panes[i]->setObjectName(QStringLiteral("childPane%1").arg(i));
        if (i == 0) {
            m_pStatus->addWidget(m_panes[i], 1);
        } else {
            m_panes[i]->setFrameShape(QFrame::Panel);
            m_panes[i]->setFrameShadow(QFrame::Sunken);
            m_pStatus->addPermanentWidget(m_panes[i]);
        }
    }
    layout->addWidget(m_pStatus);
    setWidget(body);
    m_pCommands = new CDocCommands(*this);
    m_pRegions = new CRegionCommands(*this);
    m_pCommands->AttachExtension(m_pRegions);
    m_pTransport = new CViewTransport(*m_pView);
    m_pView->AttachExtension(m_pTransport);
    document.AddView(m_pView);
    UpdateTitle();
}

CChildFrame::~CChildFrame()
{
    m_pCommands->DetachExtension(m_pRegions);
    delete m_pRegions;
    delete m_pCommands;
    m_pView->DetachExtension(m_pTransport);
    delete m_pTransport;
    m_pTransport = nullptr;
    // The view goes before QWidget's destructor announces our end, since whoever listens
    // to that may close the document the view still refers to.
    delete widget();
    m_pView = nullptr;
}

void CChildFrame::SetMessageText(const QString& text) { m_panes[0]->setText(text); }

QString CChildFrame::MessageText() const { return m_panes[0]->text(); }

QString CChildFrame::PaneText(int pane) const { return pane >= 0 && pane < 5 ? m_panes[pane]->text() : QString(); }

void CChildFrame::UpdateStatusPanes()
{
    QString zoom, start, end, length;
    // Without data there is nothing to report, and a sound cut to nothing must not go on
    // showing the selection it had: the panes are emptied.
    if (!m_pView->StatusPaneTexts(zoom, start, end, length)) zoom = start = end = length = QString();
    const QString texts[4] = {zoom, start, end, length};
    for (int i = 0; i < 4; ++i)
        if (m_panes[i + 1]->text() != texts[i]) m_panes[i + 1]->setText(texts[i]);
}

void CChildFrame::UpdateTitle()
{
    const QString title = QString::fromStdString(m_doc.GetTitle());
    setWindowTitle(m_nWindowNumber > 0 ? QStringLiteral("%1:%2").arg(title).arg(m_nWindowNumber) : title);
}

void CChildFrame::SetWindowNumber(int number)
{
    m_nWindowNumber = number;
    UpdateTitle();
}

QSize CChildFrame::sizeHint() const
{
    if (!mdiArea()) return QMdiSubWindow::sizeHint();
    const QSize area = mdiArea()->viewport()->size();
    return {std::max(320, area.width() * 3 / 4), std::max(240, area.height() * 3 / 4)};
}

void CChildFrame::Maximize()
{
    // Maximized outside the area it would become a top-level window of its own.
    if (mdiArea())
        showMaximized();
    else
        m_bMaximizeWhenAdded = true;
}

void CChildFrame::SettleLayout()
{
    if (layout()) layout()->activate();
    if (widget() && widget()->layout()) widget()->layout()->activate();
}

void CChildFrame::InitialUpdate()
{
    m_pView->OnInitialUpdate();
    m_pTransport->ConnectMeter();
    // Once, as the file opens: what it was, when the sound holds less than it did.
    const QString notice = QString::fromStdString(m_doc.Sound().GetOrigin().Notice());
    if (!notice.isEmpty()) {
        SetMessageText(notice);
        setToolTip(notice);
    }
}

void CChildFrame::CloseWithoutPrompt()
{
    m_bAnswered = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_bAnswered && m_canClose && !m_canClose(*this)) {
        event->ignore();
        return;
    }
    m_bAnswered = true;
    QMdiSubWindow::closeEvent(event);
}

} // namespace velar
