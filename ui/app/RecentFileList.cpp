#include "ui/app/RecentFileList.h"

#include "ui/app/ProfileSettings.h"

namespace velar {

void CRecentFileList::Load()
{
    m_paths.clear();
    auto settings = ProfileSettings();
    settings->beginGroup(QStringLiteral("Recent File List"));
    for (int i = 1; i <= kSize; ++i) {
        const QString path = settings->value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty() && !m_paths.contains(path)) m_paths << path;
    }
}

void CRecentFileList::Save() const
{
    auto settings = ProfileSettings();
    settings->beginGroup(QStringLiteral("Recent File List"));
    for (int i = 1; i <= kSize; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= m_paths.size())
            settings->setValue(key, m_paths[i - 1]);
        else
            settings->remove(key);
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
