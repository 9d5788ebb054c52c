#pragma once
#include <QIcon>

namespace velar {

/// The toolbar picture of a command; a null icon for commands that have none.
QIcon CommandIcon(int id);

} // namespace velar
