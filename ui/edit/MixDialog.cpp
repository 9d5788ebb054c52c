/*
 * Builds the Mix dialog from two level sliders, a preset list and the range texts of a region, and
 * gives out the gains the sliders stand for. A preset only moves the sliders, so the gains come
 * from the slider positions however these were set. The group and the outer layout are made by
 * free functions that receive the sliders and the list ready-made.
 */
#include "ui/edit/MixDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "document/MixLevels.h"
#include "ui/edit/LevelSlider.h"

namespace velar {

QGroupBox* MixGroup(const QString& title, const QString& prefix, const std::vector<CLevelSlider*>& sliders, const std::string& startText,
                    const std::string& endText, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout;
    for (CLevelSlider* slider : sliders) {
        // The slider arrives as a child of the dialog; from here on the group owns it and deletes
        // it.
        slider->setParent(group);
        row->addWidget(slider);
    }
    auto* start = new QLabel(QString::fromStdString(startText), group);
    start->setObjectName(prefix + QStringLiteral("Start"));
    auto* end = new QLabel(QString::fromStdString(endText), group);
    end->setObjectName(prefix + QStringLiteral("End"));
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(row);
    layout->addWidget(start);
    layout->addWidget(end);
    return group;
}

void LayOutMixDialog(QDialog& dialog, QGroupBox* clip, QGroupBox* dest, QComboBox* presets)
{
    auto* groups = new QHBoxLayout;
    groups->addWidget(clip);
    groups->addWidget(dest);
    auto* preset = new QFormLayout;
    preset->addRow(QStringLiteral("Preset:"), presets);
    // Help has no action of its own.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // This installs the layout on the dialog, which can hold only one, so the dialog must arrive
    // without a layout.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(groups);
    layout->addLayout(preset);
    layout->addWidget(buttons);
}

CMixDlg::CMixDlg(const MixRegion& region, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Mix"));
    setWindowTitle(QStringLiteral("Mix"));
    m_clip = new CLevelSlider(QStringLiteral("Level"), QStringLiteral("ClipLevel"), kMixScale, this);
    m_dest = new CLevelSlider(QStringLiteral("Level"), QStringLiteral("DestLevel"), kMixScale, this);
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("Preset"));
    for (const MixPreset& p : MixPresets()) m_presets->addItem(QString::fromLatin1(p.name));
    // An empty list selects its first entry by itself when items are added; -1 takes that back, so
    // no preset is shown as chosen while the sliders stand at their start.
    m_presets->setCurrentIndex(-1);
    // The signal comes only from a choice by the user, and also when the same entry is picked
    // again, so a preset can be restored after the sliders were moved. The items were added in the
    // order of MixPresets, so i indexes both.
    connect(m_presets, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= static_cast<int>(MixPresets().size())) return;
        m_clip->SetPosition(MixPresets()[static_cast<size_t>(i)].clipPos);
        m_dest->SetPosition(MixPresets()[static_cast<size_t>(i)].destPos);
    });

    LayOutMixDialog(*this, MixGroup(QStringLiteral("Clipboard"), QStringLiteral("Clip"), {m_clip}, region.ClipStartText(), region.ClipEndText(), this),
                    MixGroup(QStringLiteral("Destination"), QStringLiteral("Dest"), {m_dest}, region.DestStartText(), region.DestEndText(), this),
                    m_presets);
}

double CMixDlg::ClipGain() const { return m_clip->Gain(); }

double CMixDlg::DestGain() const { return m_dest->Gain(); }

} // namespace velar
