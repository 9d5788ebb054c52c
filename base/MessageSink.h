#pragma once
#include <string>

namespace velar {

/// Where the core's message boxes go: the editor shows a modal box with an OK button,
/// the command-line tool prints to standard error, tests record the text.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

/// The process-wide sink; standard error until someone installs another.
IMessageSink& MessageSink();

/// Installs a sink (not owned); nullptr restores the standard-error sink.
void SetMessageSink(IMessageSink* sink);

/// Shows one message through the current sink.
inline void ShowMessage(const std::string& text) { MessageSink().ShowMessage(text); }

/// Installs a sink for the lifetime of the guard.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(IMessageSink& sink);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    IMessageSink* m_previous;
};

} // namespace velar
