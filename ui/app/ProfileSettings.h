#pragma once
#include <QSettings>
#include <memory>

namespace velar {

/// The registry profile of the program (organisation "DERODEVUVUZ 1.2B", application
/// "Velar Studio"): the recent-file list and the main window's placement.
std::unique_ptr<QSettings> ProfileSettings();

} // namespace velar
