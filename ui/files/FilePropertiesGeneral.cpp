/*
 * Shows a file's general facts as a two-column list, one row for each pair that GeneralRows makes.
 * The rows are filled once in the constructor and not refreshed later, and Value reads them back
 * from the list itself.
 */
#include "ui/files/FilePropertiesGeneral.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "document/FileProperties.h"
#include "ui/files/ColumnFit.h"

namespace velar {

// The info is only read while the rows are built; the page keeps no reference to it, so the caller
// may let it go afterwards.
CFilePropertiesGeneral::CFilePropertiesGeneral(const FileGeneralInfo& info, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FilePropertiesGeneral"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("GeneralList"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Properties"), QStringLiteral("Information")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const auto& [property, value] : GeneralRows(info))
        m_list->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(property), QString::fromStdString(value)}));
    // Each column half of the list, less half a vertical scroll bar.
    KeepColumnsFitted(m_list, [](int width, int scrollBar) { return std::vector<int>{width / 2 - scrollBar / 2}; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    setMinimumSize(460, 380);
}

QString CFilePropertiesGeneral::Value(const QString& property) const
{
    // The text must match exactly, case included, and the first matching row wins.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(0) == property) return m_list->topLevelItem(i)->text(1);
    return {};
}


} // namespace velar
