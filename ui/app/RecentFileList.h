#pragma once
#include <QStringList>

namespace velar {

/// The recent-file list of the registry profile: up to ten paths, most recent first, kept
/// under "Recent File List" as File1 … File10.
class CRecentFileList {
public:
    static constexpr int kSize = 10;

    void Load();
    void Save() const;
    /// Puts a path first (moving it up when listed) and drops what falls off the end.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Paths() const { return m_paths; }

private:
    QStringList m_paths;
};

} // namespace velar
