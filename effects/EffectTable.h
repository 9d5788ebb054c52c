#pragma once
#include <string>
#include <vector>

#include "effects/DynamicsEffect.h"
#include "effects/EffectRun.h"
#include "effects/EqualizerEffect.h"
#include "effects/FlangerEffect.h"
#include "effects/ModulatorEffect.h"
#include "effects/PanpotEffect.h"
#include "effects/ReverbEffect.h"
#include "effects/VolumeEffect.h"

namespace velar {

enum class EffectKind { Volume, Panpot, Reverb, Flanger, Modulator, Dynamics, Equalizer };

/// One setting of an effect as its dialog shows it and the command line names it.
struct EffectSetting {
    const char* name;  ///< option name ("volume", "early")
    const char* help;  ///< what it is, with its unit
    double low;        ///< range, in the unit shown
    double high;
    double value;      ///< the dialog's default
    double step;       ///< the dialog's resolution (1: whole numbers)
    std::vector<const char*> choices = {}; ///< words for the values 0, 1, … of a choice
};

/// One of the seven effects.
struct EffectInfo {
    EffectKind kind;
    const char* name;           ///< command-line name
    const char* title;          ///< the dialog's caption
    const char* summary;        ///< what it does, in a line
    const char* progressSuffix; ///< appended to "Progress" in the progress window's caption
    bool cancellable;           ///< its run stops when the user cancels
    bool dialogComputed;        ///< computed by its dialog's OK (else by the document after the dialog)
    bool stereoOnly;
    std::vector<EffectSetting> settings;
    /// The processing for values in the order and units of settings (each within its range).
    EffectFactory (*factory)(const std::vector<double>& values);
};

/// The seven, in menu order.
const std::vector<EffectInfo>& EffectTable();
const EffectInfo& Effect(EffectKind kind);
/// By command-line name, or nullptr.
const EffectInfo* FindEffect(const std::string& name);

/// The text of Panpot/Crossfade on a mono sound.
inline constexpr const char* kPanpotMonoText = "Can not use Panpot/Crossfade in Mono File.";
/// The highest rate the effects with delay lines take: their lines grow with it.
inline constexpr int kMaxDelayEffectRate = 768000;

/// The processing of each effect for its dialog's settings.
EffectFactory FactoryOf(const CVolumeParams& params);
EffectFactory FactoryOf(const CPanpotParams& params);
EffectFactory FactoryOf(const CReverbParams& params);
EffectFactory FactoryOf(const CFlangerParams& params);
EffectFactory FactoryOf(const CModulatorParams& params);
EffectFactory FactoryOf(const CDynamicsParams& params);
EffectFactory FactoryOf(const CEqualizerParams& params);

} // namespace velar
