/*
 * Presents nine on/off settings as check rows, all driven by the table in Rows. OnInitPage reads
 * each setting into its row and OnApply writes all nine back in one call; the row number links
 * table and list, so their order must match.
 */
#include "ui/prefs/OptionGeneral.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "document/DocumentSwitches.h"

namespace velar {

// The size 9 is part of the return type and is repeated in the loops. Adding a row means changing
// each of them; a larger size without a matching entry would leave a null key for OnInitPage to
// read.
const COptionGeneral::Row (&COptionGeneral::Rows())[9]
{
    static const Row rows[9] = {
        {&kDisplaySampleData, "Display sample data at status bar"},
        {&kDisplaySeeker, "Display seeker at ruler"},
        {&kOpenAndPlay, "File open and play"},
        {&kOpenAndMaximize, "File open and maximize"},
        {&kOpenAndFullTimeZoom, "File open and full time zoom"},
        {&kApplyAutoSkipMode, "Apply auto skip mode at draw time"},
        {&kKeepUndoSteps, "Save undo and redo infomation"},
        {&kPlayScrolling, "Play scrolling"},
        {&kSaveMarkers, "Save markers in WAV files"},
    };
    return rows;
}

COptionGeneral::COptionGeneral() : COptionPage(QStringLiteral("General"))
{
    setObjectName(QStringLiteral("OptionGeneral"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("GeneralList"));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("General Option")});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->header()->setStretchLastSection(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    // The itemChanged signal also fires when code sets a check state, so m_bFilling keeps the
    // filling of the list from marking the page as changed.
    connect(m_list, &QTreeWidget::itemChanged, this, [this] {
        if (!m_bFilling) SetChanged();
    });
}

void COptionGeneral::OnInitPage()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bFilling = true;
    for (const Row& row : Rows()) {
        auto* item = new QTreeWidgetItem(m_list, {QString::fromUtf8(row.text)});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A tree item shows no check box until it has a check state, so even the off rows need one
        // set.
        item->setCheckState(0, Qt::Unchecked);
    }
    for (int i = 0; i < 9; ++i)
        if (Rows()[i].key->Read() != 0) m_list->topLevelItem(i)->setCheckState(0, Qt::Checked);
    m_bFilling = false;
    QApplication::restoreOverrideCursor();
}

bool COptionGeneral::OnApply()
{
    std::vector<std::pair<const IntSetting*, int>> values;
    // Any nonzero stored value shows as checked and is written back as 1, so a 5 becomes 1 after
    // Apply.
    for (int i = 0; i < 9; ++i) values.emplace_back(Rows()[i].key, m_list->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0);
    WriteIntSettings(values);
    return true;
}

} // namespace velar
