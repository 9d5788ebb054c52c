/*
 * Opens the profile anew on each call; the caller owns the result.
 */
#include "ui/app/ProfileSettings.h"

namespace velar {

std::unique_ptr<QSettings> ProfileSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("DERODEVUVUZ 1.2B"), QStringLiteral("Velar Studio"));
}

} // namespace velar
