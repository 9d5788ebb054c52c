#include "ui/app/DataFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace velar {

// Starts from the executable's folder: /opt/x/bin gives /opt/x/share/velar-studio, whatever the
// working directory.
QString DataFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velar-studio"));
}

} // namespace velar
