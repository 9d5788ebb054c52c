/*
 * Owns the open documents and hands out plain pointers to them, which hold until Remove destroys
 * the document. Lookups are linear scans in the order of adding.
 */
#include "document/DocumentList.h"

#include <string>

#include "document/SoundDoc.h"

namespace velar {

CSoundDoc* CDocumentList::Add(std::unique_ptr<CSoundDoc> document)
{
    m_documents.push_back(std::move(document));
    return m_documents.back().get();
}

bool CDocumentList::Remove(const CSoundDoc* document)
{
    const int i = IndexOf(document);
    if (i < 0) return false;
    // Take it out of the list before it goes, so nothing finds it while it is destroyed.
    std::unique_ptr<CSoundDoc> gone = std::move(m_documents[static_cast<size_t>(i)]);
    // Later documents move down one index here; the removed one is destroyed on return.
    m_documents.erase(m_documents.begin() + i);
    return true;
}

int CDocumentList::IndexOf(const CSoundDoc* document) const
{
    for (size_t i = 0; i < m_documents.size(); ++i)
        if (m_documents[i].get() == document) return static_cast<int>(i);
    return -1;
}

CSoundDoc* CDocumentList::Neighbour(const CSoundDoc* document, int step) const
{
    if (m_documents.empty()) return nullptr;
    const int n = Count();
    const int i = IndexOf(document);
    if (i < 0) return At(0);
    // The second modulo handles negative steps: with n = 3, i = 0 and step −1, −1 + 3 gives 2, the
    // last.
    return At(((i + step) % n + n) % n);
}

CSoundDoc* CDocumentList::FindByPath(const std::string& path) const
{
    // Documents without a path are skipped, so an empty path finds nothing.
    for (const auto& d : m_documents)
        if (!d->GetPathName().empty() && d->GetPathName() == path) return d.get();
    return nullptr;
}

} // namespace velar
