#pragma once
#include <functional>
#include <vector>

class QTreeWidget;

namespace velar {

/// Gives a list's columns the widths computed from its width (less a vertical scroll bar's,
/// which is passed in) each time the list is resized.
void KeepColumnsFitted(QTreeWidget* list, std::function<std::vector<int>(int width, int scrollBar)> widths);

} // namespace velar
