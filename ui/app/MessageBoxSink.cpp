/*
 * Shows each message in a blocking box and hands the sink role back when destroyed.
 */
#include "ui/app/MessageBoxSink.h"

#include <QMessageBox>

namespace velar {

CMessageBoxSink::CMessageBoxSink() : m_previous(&MessageSink()) { SetMessageSink(this); }

CMessageBoxSink::~CMessageBoxSink()
{
    // Restores only while this sink is the installed one, so a sink set later stays in place.
    if (&MessageSink() == this) SetMessageSink(m_previous == this ? nullptr : m_previous);
}

void CMessageBoxSink::ShowMessage(const std::string& text)
{
    ++m_count;
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kMessageCaption), QString::fromStdString(text), QMessageBox::Ok,
                    m_parent);
    box.setObjectName(QStringLiteral("CoreMessage"));
    box.exec();
}

} // namespace velar
