/*
 * Lets the user set four fade levels by slider, or all at once from a preset, and hands them out
 * as gains. Presets only move the sliders, so Gain reads the same source either way and a preset
 * can be adjusted afterwards.
 */
#include "ui/edit/CrossfadeDialog.h"

#include <QComboBox>
#include <QGroupBox>

#include "document/MixLevels.h"
#include "ui/edit/LevelSlider.h"
#include "ui/edit/MixDialog.h"

namespace velar {

CCrossfadeDlg::CCrossfadeDlg(const MixRegion& region, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Crossfade"));
    setWindowTitle(QStringLiteral("Crossfade"));
    // The order must match the Level enum, which indexes m_levels; even entries are start levels
    // and odd ones end levels.
    const char* names[4] = {"ClipStartLevel", "ClipEndLevel", "DestStartLevel", "DestEndLevel"};
    for (int i = 0; i < 4; ++i)
        m_levels[i] = new CLevelSlider(i % 2 == 0 ? QStringLiteral("Start Level") : QStringLiteral("End Level"), QString::fromLatin1(names[i]),
                                       kCrossfadeScale, this);
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("Preset"));
    for (const CrossfadePreset& p : CrossfadePresets()) m_presets->addItem(QString::fromLatin1(p.name));
    // The first item added became current; clearing it keeps the list from naming a preset that
    // was not applied.
    m_presets->setCurrentIndex(-1);
    // activated fires on a user's choice, also when the same preset is picked again to restore its
    // levels, and not on setCurrentIndex.
    connect(m_presets, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= static_cast<int>(CrossfadePresets().size())) return;
        const CrossfadePreset& p = CrossfadePresets()[static_cast<size_t>(i)];
        m_levels[ClipStart]->SetPosition(p.clipStartPos);
        m_levels[ClipEnd]->SetPosition(p.clipEndPos);
        m_levels[DestStart]->SetPosition(p.destStartPos);
        m_levels[DestEnd]->SetPosition(p.destEndPos);
    });

    LayOutMixDialog(*this,
                    MixGroup(QStringLiteral("Clipboard"), QStringLiteral("Clip"), {m_levels[ClipStart], m_levels[ClipEnd]}, region.ClipStartText(),
                             region.ClipEndText(), this),
                    MixGroup(QStringLiteral("Destination"), QStringLiteral("Dest"), {m_levels[DestStart], m_levels[DestEnd]},
                             region.DestStartText(), region.DestEndText(), this),
                    m_presets);
}

double CCrossfadeDlg::Gain(Level level) const { return m_levels[level]->Gain(); }

} // namespace velar
