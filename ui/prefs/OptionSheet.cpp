/*
 * Hosts the preference pages as tabs and takes each one through fill, check and write. A page is
 * filled when it becomes active, by a tab change or when the sheet is shown, and its changed
 * signal then refreshes the Apply button. OK and Apply both go through ApplyNow, which first
 * checks the shown and changed pages and starts writing only when none of them refuses, so one bad
 * entry never leaves half the pages written.
 */
#include "ui/prefs/OptionSheet.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "settings/SettingsWriteReport.h"
#include "ui/prefs/OptionDisplay.h"
#include "ui/prefs/OptionGeneral.h"
#include "ui/prefs/OptionGrid.h"
#include "ui/prefs/OptionSpectrogram.h"
#include "ui/prefs/OptionWave.h"

namespace velar {

COptionSheet::COptionSheet(QWidget* parent, std::function<void()> applyToDocuments) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionSheet"));
    setWindowTitle(QStringLiteral("Preference Setting"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("OptionTabs"));
    m_pages = {new COptionGeneral, new COptionDisplay, new COptionGrid, new COptionWave, new COptionSpectrogram};
    // The pages are made without a parent; addTab hands them to the tab widget, which deletes
    // them, so m_pages only borrows the pointers.
    for (COptionPage* page : m_pages) {
        page->SetApplyToDocuments(applyToDocuments);
        m_tabs->addTab(page, page->Title());
        connect(page, &COptionPage::changed, this, &COptionSheet::UpdateApplyButton);
    }
    // Connected after the tabs are added: the first addTab already made tab 0 current, so that
    // change is not seen here and the page waits for showEvent or SetActivePage to fill it.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (COptionPage* page = Page(index)) page->Activate();
    });

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    m_apply = m_buttons->button(QDialogButtonBox::Apply);
    m_apply->setObjectName(QStringLiteral("ApplyButton"));
    m_apply->setEnabled(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &COptionSheet::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &COptionSheet::reject);
    connect(m_apply, &QPushButton::clicked, this, &COptionSheet::ApplyNow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);

    QPalette sheet = palette();
    sheet.setColor(QPalette::Window, BackgroundColor());
    setPalette(sheet);
    setAutoFillBackground(true);
    // Must run once the pages exist, since findChildren sees only the edits already in the tree.
    // It searches all levels, so the edit inside a spin box is coloured too.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, EditColor());
        edit->setPalette(p);
    }
}

void COptionSheet::showEvent(QShowEvent* event)
{
    if (COptionPage* page = Page(ActivePage())) page->Activate();
    QDialog::showEvent(event);
}

COptionPage* COptionSheet::Page(int index) const
{
    return index >= 0 && index < PageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

void COptionSheet::SetActivePage(int index)
{
    if (!Page(index)) index = 0;
    m_tabs->setCurrentIndex(index);
    // setCurrentIndex emits nothing when the index is already current, as with 0 on a new sheet,
    // so the page is activated here as well.
    Page(index)->Activate();
}

int COptionSheet::ActivePage() const { return m_tabs->currentIndex(); }

bool COptionSheet::ApplyNow()
{
    for (COptionPage* page : m_pages)
        if (page->WasShown() && page->IsChanged() && !page->Validate()) {
            m_tabs->setCurrentWidget(page);
            return false;
        }
    // One message for whatever could not be saved.
    CSettingsWriteReport report;
    for (COptionPage* page : m_pages)
        if (page->Apply()) m_bWrote = true;
    UpdateApplyButton();
    return true;
}

void COptionSheet::accept()
{
    if (ApplyNow()) QDialog::accept();
}

void COptionSheet::UpdateApplyButton()
{
    bool any = false;
    for (COptionPage* page : m_pages) any = any || page->IsChanged();
    m_apply->setEnabled(any);
}

} // namespace velar
