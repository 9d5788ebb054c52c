#pragma once
#include <memory>
#include <string>
#include <vector>

namespace velar {

class CSoundDoc;

/// The open documents in the order they were opened (the document template's order), which
/// "Next Window", "Previous Window", "Save All" and the settings refresh walk.
class CDocumentList {
public:
    CSoundDoc* Add(std::unique_ptr<CSoundDoc> document);
    /// Removes and destroys a document; false when it is not in the list.
    bool Remove(const CSoundDoc* document);
    int Count() const { return static_cast<int>(m_documents.size()); }
    CSoundDoc* At(int index) const { return m_documents[static_cast<size_t>(index)].get(); }
    int IndexOf(const CSoundDoc* document) const;
    /// The document after (step 1) or before (step −1) the given one, wrapping around;
    /// nullptr for an empty list, the first document when the given one is not listed.
    CSoundDoc* Neighbour(const CSoundDoc* document, int step) const;
    /// The open document whose path is the given one, or nullptr.
    CSoundDoc* FindByPath(const std::string& path) const;

private:
    std::vector<std::unique_ptr<CSoundDoc>> m_documents;
};

} // namespace velar
