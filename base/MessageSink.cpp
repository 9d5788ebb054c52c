/*
 * Sends messages through one process-wide pointer that is never null, since installing nullptr
 * selects the built-in standard-error sink.
 */
#include "base/MessageSink.h"

#include <cstdio>

namespace velar {
namespace {

class StderrSink final : public IMessageSink {
public:
    void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

StderrSink g_stderrSink;
IMessageSink* g_sink = &g_stderrSink;

} // namespace

IMessageSink& MessageSink() { return *g_sink; }

void SetMessageSink(IMessageSink* sink) { g_sink = sink ? sink : &g_stderrSink; }

// Saves the current sink before replacing it; nested guards must end in reverse order.
ScopedMessageSink::ScopedMessageSink(IMessageSink& sink) : m_previous(&MessageSink()) { SetMessageSink(&sink); }

ScopedMessageSink::~ScopedMessageSink() { SetMessageSink(m_previous); }

} // namespace velar
