/*
 * Watches a list for resize events and sets its column widths from a function the caller supplies.
 */
#include "ui/files/ColumnFit.h"

#include <QEvent>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

namespace velar {
namespace {

class ColumnFitter final : public QObject {
public:
    // The list becomes the parent and so deletes the fitter with itself.
    ColumnFitter(QTreeWidget* list, std::function<std::vector<int>(int, int)> widths) : QObject(list), m_list(list), m_widths(std::move(widths))
    {
        list->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_list && event->type() == QEvent::Resize) {
            const std::vector<int> widths = m_widths(m_list->width(), m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
            // No column given a width gets less than 30 pixels; columns beyond the returned widths
            // are left alone.
            for (size_t c = 0; c < widths.size(); ++c) m_list->setColumnWidth(static_cast<int>(c), std::max(widths[c], 30));
        }
        // The event is only observed, so the list still handles its own resize.
        return false;
    }

private:
    QTreeWidget* m_list;
    std::function<std::vector<int>(int, int)> m_widths;
};

} // namespace

void KeepColumnsFitted(QTreeWidget* list, std::function<std::vector<int>(int width, int scrollBar)> widths)
{
    new ColumnFitter(list, std::move(widths));
}

} // namespace velar
