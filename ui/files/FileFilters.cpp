/*
 * Builds the filter string for file dialogs from the table of formats and maps a chosen filter
 * back to its type. Both directions use FilterOf, so their texts match exactly.
 */
#include "ui/files/FileFilters.h"

#include <QStringList>

#include "document/SoundFileFacts.h"

namespace velar {
namespace {

// Extensions ".WAV" and ".SND" would give "*.wav *.snd".
QString Patterns(const SoundFileFormat& format)
{
    QStringList patterns;
    for (const char* e : format.extensions) patterns << QLatin1Char('*') + QString::fromLatin1(e).toLower();
    return patterns.join(QLatin1Char(' '));
}

QString FilterOf(const SoundFileFormat& format)
{
    // Both texts go in with a single arg call, so a percent sign in the title is not taken for a
    // place marker.
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(SoundFileFilterTitle(format.type)), Patterns(format));
}

} // namespace

QString SoundFileFilter()
{
    QStringList all, filters;
    for (const SoundFileFormat& format : SoundFileFormats()) {
        all << Patterns(format);
        filters << FilterOf(format);
    }
    return QStringLiteral("Audio Files (%1);;%2;;All Files (*)").arg(all.join(QLatin1Char(' ')), filters.join(QStringLiteral(";;")));
}

SoundFileType SoundFileTypeOfFilter(const QString& filter)
{
    for (const SoundFileFormat& format : SoundFileFormats())
        if (filter == FilterOf(format)) return format.type;
    return SoundFileType::Unknown;
}

QString FirstExtension(SoundFileType type)
{
    // An unknown type, or one without extensions, gives an empty string.
    const SoundFileFormat* format = FindSoundFileFormat(type);
    return format && !format->extensions.empty() ? QString::fromLatin1(format->extensions.front()) : QString();
}

} // namespace velar
