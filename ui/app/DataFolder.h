#pragma once
#include <QString>

namespace velar {

/// The folder of the files that ship with the program (Display.ini, logo.wav, the listener
/// model): share/velar-studio beside the executable's bin folder, in the build tree as
/// after installation.
QString DataFolder();

} // namespace velar
