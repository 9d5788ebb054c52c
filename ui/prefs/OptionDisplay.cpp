/*
 * Edits the colour scheme and the three display items on a working state, m_options. Handlers for
 * colours and items change that state, call SetChanged and, for colours, redraw from it;
 * OnInitPage loads it and OnApply writes it. Presets differ: SaveAs and DeletePreset call on
 * m_options to save or delete at once, without waiting for Apply. Rows of the element list and the
 * preset box serve directly as indices into m_options, so both must keep its order.
 */
#include "ui/prefs/OptionDisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/SettingsWriteReport.h"
#include "ui/prefs/InputStringDialog.h"
#include "ui/prefs/SchemeExample.h"
#include "ui/view/SlotColors.h"

namespace velar {
namespace {

QPushButton* Button(const char* text, const char* icon, const char* name, QWidget* parent)
{
    // The icon name is completed to a resource path: "scheme-save" becomes
    // ":/icons/scheme-save.svg".
    auto* b = new QPushButton(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))), QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QString Name(const std::string& s) { return QString::fromStdString(s); }

} // namespace

COptionDisplay::COptionDisplay() : COptionPage(QStringLiteral("Display"))
{
    setObjectName(QStringLiteral("OptionDisplay"));
    m_elements = new QListWidget(this);
    m_elements->setObjectName(QStringLiteral("ElementList"));
    m_swatch = new QFrame(this);
    m_swatch->setObjectName(QStringLiteral("Swatch"));
    m_swatch->setFrameShape(QFrame::Panel);
    m_swatch->setFrameShadow(QFrame::Sunken);
    m_swatch->setLineWidth(1);
    m_swatch->setFixedSize(48, 32);
    m_swatch->setAutoFillBackground(true);
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("PresetBox"));
    m_example = new CSchemeExample(this);
    m_change = Button("&Change Color...", "scheme-color", "ChangeColorButton", this);
    m_saveAs = Button("&Save As...", "scheme-save", "SaveAsButton", this);
    m_delete = Button("D&elete", "scheme-delete", "DeleteButton", this);
    const char* items[3] = {"Horizontal Grid", "Vertical Grid", "Center Line"};
    const char* itemNames[3] = {"HorizontalRulerBox", "VerticalRulerBox", "CenterLineBox"};

    auto* colours = new QGroupBox(QStringLiteral("Colors"), this);
    auto* grid = new QGridLayout(colours);
    grid->addWidget(m_elements, 0, 0, 4, 1);
    grid->addWidget(m_swatch, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_change, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Preset"), colours), 2, 1, Qt::AlignBottom);
    grid->addWidget(m_presets, 3, 1, Qt::AlignTop);
    auto* presetButtons = new QHBoxLayout;
    presetButtons->addWidget(m_saveAs);
    presetButtons->addWidget(m_delete);
    grid->addLayout(presetButtons, 4, 1);
    grid->setColumnStretch(0, 1);
    auto* example = new QLabel(QStringLiteral("Example"), colours);
    grid->addWidget(example, 4, 0, Qt::AlignBottom);
    grid->addWidget(m_example, 5, 0, 1, 2);
    grid->setRowStretch(5, 1);

    auto* itemBox = new QGroupBox(QStringLiteral("Display Items"), this);
    auto* itemLayout = new QHBoxLayout(itemBox);
    for (int i = 0; i < 3; ++i) {
        m_items[i] = new QCheckBox(QString::fromLatin1(items[i]), itemBox);
        m_items[i]->setObjectName(QString::fromLatin1(itemNames[i]));
        itemLayout->addWidget(m_items[i]);
        // Connected to clicked, which setChecked does not emit, so loading the page does not mark
        // it as changed.
        connect(m_items[i], &QCheckBox::clicked, this, [this, i](bool on) {
            m_options.SetItem(i, on);
            SetChanged();
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(colours, 1);
    layout->addWidget(itemBox);

    connect(m_elements, &QListWidget::currentRowChanged, this, [this] { ShowColors(); });
    connect(m_elements, &QListWidget::itemDoubleClicked, this, [this] { ChangeColor(); });
    connect(m_change, &QPushButton::clicked, this, &COptionDisplay::ChangeColor);
    // The activated signal comes only from the user's choice, so selecting a row from code never
    // loads a preset. The currentIndexChanged signal also fires for changes from code, which keeps
    // the Delete button right after rows are removed or selected.
    connect(m_presets, &QComboBox::activated, this, &COptionDisplay::ChoosePreset);
    connect(m_presets, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
    connect(m_saveAs, &QPushButton::clicked, this, &COptionDisplay::SaveAs);
    connect(m_delete, &QPushButton::clicked, this, &COptionDisplay::DeletePreset);
}

void COptionDisplay::OnInitPage()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_options.Open();
    // Clearing and refilling the list would fire currentRowChanged and redraw the colours midway;
    // ShowColors is called once below instead. The preset box needs no blocker, as its index
    // change only reaches UpdateButtons.
    const QSignalBlocker quiet(m_elements);
    m_elements->clear();
    for (const std::string& name : m_options.ElementNames()) m_elements->addItem(Name(name));
    m_presets->clear();
    for (const std::string& entry : m_options.PresetEntries()) m_presets->addItem(Name(entry));
    // A combo box selects its first entry when filled from empty. The reset to -1 shows no preset,
    // since the colours just loaded were not picked from the box.
    m_presets->setCurrentIndex(-1);
    m_elements->setCurrentRow(0);
    for (int i = 0; i < 3; ++i) m_items[i]->setChecked(m_options.Item(i));
    ShowColors();
    UpdateButtons();
    QApplication::restoreOverrideCursor();
}

// Brings the swatch and the example in line with m_options; it must be called after every change
// of colours, as neither follows by itself. With no row selected the swatch takes the page's own
// background instead of indexing with -1.
void COptionDisplay::ShowColors()
{
    const int element = m_elements->currentRow();
    QPalette p = m_swatch->palette();
    p.setColor(QPalette::Window, element >= 0 ? ToQColor(m_options.Colors()[element]) : palette().color(QPalette::Window));
    m_swatch->setPalette(p);
    m_example->SetColors(m_options.Colors());
}

void COptionDisplay::UpdateButtons()
{
    // Index -1 means no preset is selected, and entry 0 cannot be deleted, so deletion starts at
    // 1. DeletePreset repeats the same test.
    m_delete->setEnabled(m_presets->currentIndex() > 0);
    m_change->setEnabled(m_elements->currentRow() >= 0);
}

// Also reached by a double click on an element. The chosen colour goes into m_options only, and
// Cancel leaves before anything changes.
void COptionDisplay::ChangeColor()
{
    const int element = m_elements->currentRow();
    if (element < 0) return;
    QColorDialog dialog(ToQColor(m_options.Colors()[element]), this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    m_options.SetColor(element, ToSlotColor(dialog.selectedColor()));
    SetChanged();
    ShowColors();
}

// Picking the entry already shown also fires activated, so the preset is loaded again over colours
// edited since.
void COptionDisplay::ChoosePreset(int entry)
{
    m_options.LoadPreset(entry);
    SetChanged();
    ShowColors();
}

// Only a free name or a confirmed replacement gets past the switch; every other outcome returns
// with nothing saved. The page is not marked as changed, because the colours being edited stay the
// same.
void COptionDisplay::SaveAs()
{
    QString typed;
    if (!CInputStringDlg::Ask(this, QStringLiteral("프리셋 이름을 입력하세요"), typed)) return;
    typed = typed.trimmed(); // the file would drop the blanks around a name
    const std::string name = typed.toStdString();
    // A name typed as blanks only is already empty here, because trimming came first.
    switch (m_options.CheckPresetName(name)) {
    case CDisplayOptions::NameCheck::Empty:
        QMessageBox::warning(this, QStringLiteral("Warning"), QStringLiteral("Enter a name for the preset."));
        return;
    case CDisplayOptions::NameCheck::Reserved:
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("Names that contain \"%1\" belong to the program. Choose another name.").arg(QLatin1String(kProgramSectionMark)));
        return;
    case CDisplayOptions::NameCheck::Unstorable:
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("A preset name cannot contain \"]\" or line breaks, nor begin or end with a blank."));
        return;
    case CDisplayOptions::NameCheck::Exists:
        // No is the default button, so pressing Enter keeps the existing preset.
        if (QMessageBox::question(this, QStringLiteral("Warning"), QStringLiteral("The preset \"%1\" exists. Replace it?").arg(typed),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        break;
    case CDisplayOptions::NameCheck::Ok:
        break;
    }
    // The count tells a new preset from a replaced one: going from 5 to 6 entries adds a row,
    // while staying at 5 adds none and avoids a duplicate. The new row goes to the end, so
    // m_options must append there too.
    const size_t before = m_options.PresetEntries().size();
    // A failed write is told now, not when the sheet closes.
    CSettingsWriteReport report;
    if (!m_options.SavePreset(name)) return;
    if (m_options.PresetEntries().size() > before) m_presets->addItem(typed);
}

void COptionDisplay::DeletePreset()
{
    const int entry = m_presets->currentIndex();
    if (entry < 1) return;
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Warning"),
                    QStringLiteral("Command check : Delete \"%1\" Preset ?").arg(m_presets->itemText(entry)), QMessageBox::Yes | QMessageBox::No,
                    this);
    ask.setObjectName(QStringLiteral("DeletePresetQuestion"));
    if (ask.exec() != QMessageBox::Yes) return;
    CSettingsWriteReport report;
    // Returns the entry to select next; getting back the same number means nothing was removed, so
    // the box must keep its row as well.
    const int selected = m_options.DeletePreset(entry);
    if (selected == entry) return; // the file kept it (the failure is shown)
    m_presets->removeItem(entry);
    // Applied after removeItem, so the number counts rows as they stand without the deleted one.
    // Selecting it from code only updates the buttons, which is why the colours are redrawn
    // explicitly below.
    m_presets->setCurrentIndex(selected);
    SetChanged();
    ShowColors();
}

bool COptionDisplay::OnApply()
{
    const bool wrote = m_options.Apply();
    // Documents are refreshed only after a successful write; a failure is passed back to the
    // caller as false.
    if (wrote) ApplyToDocuments();
    return wrote;
}

} // namespace velar
