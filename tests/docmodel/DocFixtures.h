#pragma once
// Fixtures of the document tests: a view with a selection, a host
// that takes documents, and sound files written by Python's wave module.
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentHost.h"
#include "document/DocumentView.h"
#include "document/SoundDoc.h"
#include "tests/support/TestSupport.h"

namespace velar::test {

/// A view of a document as the core sees it, with the selection a command of it passes on.
struct SelectionView final : IDocumentView {
    int start = 0, end = 0;
    int repaints = 0, maximized = 0;
    void InvalidateView() override { ++repaints; }
    void MaximizeFrame() override { ++maximized; }
};

/// Keeps the documents the core hands over, as the application's template does.
struct KeepingHost final : IDocumentHost {
    std::vector<std::unique_ptr<CSoundDoc>> documents;
    CSoundDoc* AdoptDocument(std::unique_ptr<CSoundDoc> document) override
    {
        documents.push_back(std::move(document));
        return documents.back().get();
    }
};

/// Writes a WAV file with Python's wave module: frames of a ramp that steps by 97 per frame
/// and channel (wrapping inside the width), so every sample differs from its neighbours.
void WriteRampWav(const std::string& path, int channels, int bits, int rate, int frames);

} // namespace velar::test
