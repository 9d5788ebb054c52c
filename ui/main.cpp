// velar-studio: the editor.
#include <QApplication>
#include <QStringList>

#include "base/AtomicFile.h"
#include "ui/app/SoundApp.h"
#include "ui/scene/SceneSurfaceFormat.h"

// Starts the editor: process-wide setup comes first, then CSoundApp gets the arguments without the
// program name. The event loop runs only if InitInstance succeeds; otherwise the process ends with
// code 1.
int main(int argc, char** argv)
{
    velar::UseSceneSurfaceFormat();
    QApplication qt(argc, argv);
    velar::RemoveTemporaryFilesOnSignals();
    QApplication::setApplicationName(QStringLiteral("Velar Studio"));
    QApplication::setOrganizationName(QStringLiteral("DERODEVUVUZ 1.2B"));
    QApplication::setDesktopFileName(QStringLiteral("velar-studio"));
    QStringList files = QApplication::arguments();
    files.removeFirst();
    velar::CSoundApp app;
    if (!app.InitInstance(files)) return 1;
    return QApplication::exec();
}
