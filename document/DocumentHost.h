#pragma once
#include <memory>

namespace velar {

class CSoundDoc;

/// The application's side of the documents (its document template): it gives a finished
/// document a frame and a view and keeps it in the list of open documents.
class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;
    /// Takes over a document that the core filled (a preview opened as a new window, a
    /// paste into a new window); returns it, or nullptr when no window could be made.
    virtual CSoundDoc* AdoptDocument(std::unique_ptr<CSoundDoc> document) = 0;
    /// Stops whatever the document of the active view is playing ("OPEN AND PLAY").
    virtual void StopActivePlayback() {}
};

} // namespace velar
