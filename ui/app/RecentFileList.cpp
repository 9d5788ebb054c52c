/*
 * Keeps the paths in memory and mirrors them to numbered profile keys. Add and a successful Remove
 * write the whole list back at once, so Load has to run first or the stored entries are
 * overwritten.
 */
#include "ui/app/RecentFileList.h"

#include "ui/app/ProfileSettings.h"

namespace velar {
namespace {

constexpr ProfileKeyList kRecentFiles{"Recent File List", "File"};

} // namespace

void CRecentFileList::Load()
{
    m_paths.clear();
    auto settings = ProfileSettings();
    for (int i = 1; i <= kSize; ++i) {
        const QString path = settings->value(kRecentFiles.Path(i)).toString();
        // Gaps and repeats are dropped: a, empty, a, b loads as a, b.
        if (!path.isEmpty() && !m_paths.contains(path)) m_paths << path;
    }
}

void CRecentFileList::Save() const
{
    auto settings = ProfileSettings();
    for (int i = 1; i <= kSize; ++i) {
        // Keys past the end are removed, or a shortened list would bring old paths back at the
        // next Load.
        if (i <= m_paths.size())
            settings->setValue(kRecentFiles.Path(i), m_paths[i - 1]);
        else
            settings->remove(kRecentFiles.Path(i));
    }
}

void CRecentFileList::Add(const QString& path)
{
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > kSize) m_paths.removeLast();
    Save();
}

void CRecentFileList::Remove(const QString& path)
{
    if (m_paths.removeAll(path) > 0) Save();
}

} // namespace velar
