#pragma once
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace velar {

/// The registry profile of the program (organisation "DERODEVUVUZ 1.2B", application
/// "Velar Studio"): the recent-file list and the main window's placement.
std::unique_ptr<QSettings> ProfileSettings();

/// A typed key of the registry profile, declared once by the module that owns it.
struct ProfileKey {
    const char* group;
    const char* key;

    QString Path() const { return QString::fromLatin1(group) + QLatin1Char('/') + QString::fromLatin1(key); }
    QVariant Read(const QVariant& fallback = {}) const { return ProfileSettings()->value(Path(), fallback); }
    void Write(const QVariant& value) const { ProfileSettings()->setValue(Path(), value); }
    void Remove() const { ProfileSettings()->remove(Path()); }
};

/// Numbered keys of one group of the registry profile (prefix1, prefix2, …), declared once.
struct ProfileKeyList {
    const char* group;
    const char* prefix;

    QString Path(int n) const
    {
        return QString::fromLatin1(group) + QLatin1Char('/') + QString::fromLatin1(prefix) + QString::number(n);
    }
};

} // namespace velar
