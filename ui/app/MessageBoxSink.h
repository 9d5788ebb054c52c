#pragma once
#include <QPointer>
#include <QWidget>

#include "base/MessageSink.h"

namespace velar {

/// The core's messages as modal message boxes with an OK button, over the main window.
/// Installed for its lifetime.
class CMessageBoxSink final : public IMessageSink {
public:
    CMessageBoxSink();
    ~CMessageBoxSink() override;
    void SetParent(QWidget* parent) { m_parent = parent; }
    void ShowMessage(const std::string& text) override;
    /// Messages shown so far.
    int Count() const { return m_count; }

private:
    QPointer<QWidget> m_parent;
    IMessageSink* m_previous;
    int m_count = 0;
};

/// The caption of the program's message boxes (the application title).
inline constexpr const char* kMessageCaption = "Sound";

} // namespace velar
