/*
 * Gives the 3D dialogs their common frame, status line and closing rules. A derived dialog builds
 * the line with MakeStatusLine, which must come before the Show methods because they use its
 * widgets. A preview then runs from ShowPreviewStarted through repeated ShowPlayPercent calls back
 * to ShowIdle. Every accepted way of closing ends in done, which calls OnClosing, stops the
 * preview and only then ends the dialog; while a rendering runs, reject, done and closeEvent all
 * refuse.
 */
#include "ui/scene/SceneDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/TextFormat.h"
#include "document/SoundDoc.h"

namespace velar {
namespace {

// Pads the number to three places, so 7 and 100 take the same number of characters.
QString PercentText(int percent) { return QString::fromStdString(Format("%3d%%", percent)); }

} // namespace

CSceneDialog::CSceneDialog(CSoundDoc& document, CSoundView* view, QWidget* parent)
    : QDialog(parent), m_doc(document), m_render(document, view, this, nullptr)
{
    setWindowIcon(QIcon(QStringLiteral(":/velar-studio.svg")));
}

CSceneDialog::~CSceneDialog()
{
    // The sounds hold a plain pointer to the window they notify. It is cleared only where it is
    // still this dialog, and before StopPreview, so that stopping cannot notify an object already
    // being destroyed.
    for (CDocSound* sound : {&m_doc.Sound(), &m_doc.Preview()})
        if (sound->GetNotifyWindow() == this) sound->SetNotifyWindow(nullptr);
    m_render.StopPreview();
}

QFrame* CSceneDialog::MakeSceneFrame(const QSize& minimum)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame1004"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setMinimumSize(minimum);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    return frame;
}

QHBoxLayout* CSceneDialog::MakeStatusLine(const char* first, const StatusIds& ids)
{
    m_status = new QLabel(QString::fromLatin1(first), this);
    m_status->setObjectName(QStringLiteral("static%1").arg(ids.status));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progress%1").arg(ids.bar));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("static%1").arg(ids.percent));
    m_percent->setMinimumWidth(40);
    m_bar->hide();
    m_percent->hide();
    auto* line = new QHBoxLayout;
    line->addWidget(m_status, 1);
    line->addWidget(m_bar, 1);
    line->addWidget(m_percent);
    // The line is as high from the start as with the bar shown: otherwise the first preview
    // takes its height from the scene, and a click lands elsewhere in the views than before.
    line->addStrut(std::max({m_status->sizeHint().height(), m_bar->sizeHint().height(), m_percent->sizeHint().height()}));
    return line;
}

void CSceneDialog::ShowPreviewStarted()
{
    m_status->setText(QString());
    m_bar->setValue(0);
    m_percent->setText(PercentText(0));
    m_bar->show();
    m_percent->show();
}

void CSceneDialog::ShowIdle(const char* status)
{
    m_bar->hide();
    m_percent->hide();
    m_bar->setValue(0);
    m_status->setText(QString::fromLatin1(status));
    // m_preview stays null until a derived dialog sets it.
    if (m_preview) m_preview->setText(QStringLiteral("Preview"));
}

int CSceneDialog::ShowPlayPercent(int bytePos, int dataBytes, const char* endStatus)
{
    // The product is formed in 64 bits, since an int would overflow beyond about 21 million bytes.
    // Division truncates: 999 of 1000 bytes gives 99 and the bar stays, and only the full length
    // gives 100 and goes idle. Empty data counts as finished.
    const int percent = dataBytes > 0 ? static_cast<int>(static_cast<int64_t>(bytePos) * 100 / dataBytes) : 100;
    m_bar->setValue(std::clamp(percent, 0, 100));
    m_percent->setText(PercentText(percent));
    if (percent > 99) ShowIdle(endStatus);
    return percent;
}

bool CSceneDialog::ApplyAndClose(const SceneSource& source, const std::string& title)
{
    if (m_render.Apply(source, title) != CSceneRender::Result::Rendered) return false;
    // Set before the dialog ends, so OnClosing can already tell an applied close from a cancelled
    // one.
    m_bApplied = true;
    // The qualified call bypasses any accept override in a derived dialog, which could otherwise
    // start the rendering again; it still reaches the virtual done.
    QDialog::accept();
    return true;
}

void CSceneDialog::reject()
{
    if (m_render.IsRendering()) return;
    QDialog::reject();
}

void CSceneDialog::done(int result)
{
    if (m_render.IsRendering()) return;
    // OnClosing runs before the preview is stopped, so an override still finds it as it was.
    OnClosing();
    m_render.StopPreview();
    QDialog::done(result);
}

void CSceneDialog::closeEvent(QCloseEvent* event)
{
    // The event must be ignored explicitly, or the window would close although reject refuses.
    if (m_render.IsRendering()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace velar
