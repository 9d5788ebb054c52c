/*
 * Holds the catalogue of sound effects and turns the numbers a user gives into processors.
 * EffectTable builds the rows once; Effect picks a row by kind and FindEffect by name. A row's
 * factory function takes values in the order and units of its settings, packs them into the
 * effect's parameter struct and hands that to the matching FactoryOf. The EffectFactory that comes
 * back holds a copy of the parameters and makes a processor only when it is called with the format
 * of a sound.
 */
#include "effects/EffectTable.h"

#include <cmath>
#include <new>

#include "base/TextFormat.h"

namespace velar {
namespace {

// Turns a value in shown units into a slider position by rounding, not truncating: 0.3 / 0.1 comes
// out just under 3 in double, and a plain cast would give 2.
int Position(double value, double step) { return static_cast<int>(std::lround(value / step)); }

// A processor made under the memory check every factory shares.
template <class Processor, class Params>
EffectFactory Factory(const Params& params, int maxRate = 0, const char* title = nullptr)
{
    // The parameters are captured by copy, so the factory may outlive the caller's struct. title
    // is only a pointer and must stay valid as long as the factory, which a string literal does. A
    // maxRate of 0 means no limit and leaves title unread.
    return [params, maxRate, title](const EffectFormat& format, std::string& why) -> std::unique_ptr<CEffectProcessor> {
        // A rate equal to the limit passes: with 768000, 768001 Hz is the first one refused.
        if (maxRate && format.rate > maxRate) {
            why = Format("%s works on sounds of up to %d Hz; this one has %d Hz.", title, maxRate, format.rate);
            return nullptr;
        }
        // Only std::bad_alloc becomes a refusal with a reason; other exceptions leave through the
        // factory.
        try {
            return std::make_unique<Processor>(params, format);
        } catch (const std::bad_alloc&) {
            why = "Memory Allocation Failure.";
            return nullptr;
        }
    };
}

std::vector<EffectSetting> EqualizerSettings()
{
    constexpr const char* names[CEqualizerParams::kBands] = {"band1", "band2", "band3", "band4", "band5", "band6", "band7"};
    // EffectSetting keeps bare pointers, so the built texts need storage that lives as long as the
    // table; a plain local vector would leave the help pointers dangling.
    static const std::vector<std::string> helps = [] {
        std::vector<std::string> texts;
        for (const EqualizerBand& band : EqualizerBands()) texts.push_back(Format("Gain of the %s band (at 44.1 kHz), dB", band.label));
        return texts;
    }();
    std::vector<EffectSetting> settings;
    for (size_t k = 0; k < helps.size(); ++k)
        settings.push_back({names[k], helps[k].c_str(), CEqualizerParams::kMin * 0.1, CEqualizerParams::kMax * 0.1, 0, 0.1});
    return settings;
}

std::vector<EffectInfo> BuildTable()
{
    using V = const std::vector<double>&;
    const std::vector<const char*> modes = {"pan", "crossfade"};
    // Rows must stand in the order of EffectKind, because Effect uses the kind as an unchecked
    // index (Reverb is 2, the third row). The factory lambdas capture nothing, which lets them
    // convert to the plain function pointer in EffectInfo. The indices into v follow the order of
    // the settings just above them, so moving a setting means renumbering.
    return {
        {EffectKind::Volume, "volume", "Volume", "Volume: louder or softer, 0 … 300 %", "Volume", false, true, false,
         {{"volume", "Gain, percent", CVolumeParams::kMin, CVolumeParams::kMax, CVolumeParams::kDefault, 1}},
         [](V v) { return FactoryOf(CVolumeParams{static_cast<int>(v[0])}); }},
        {EffectKind::Panpot, "panpot", "Panpot/Crossfade", "Panpot/Crossfade (stereo only): move the sound left or right, or across the range", "Panpot", false, false, true,
         {{"mode", "pan: one fixed position; crossfade: from one position to another across the range", 0, 1, 0, 1, modes},
          {"pan", "Pan position, percent toward the right (negative: left)", CPanpotParams::kMin * 0.1, CPanpotParams::kMax * 0.1, 0, 0.1},
          {"from", "Crossfade start, percent toward the right (negative: left)", CPanpotParams::kMin * 0.1, CPanpotParams::kMax * 0.1, 0, 0.1},
          {"to", "Crossfade end, percent toward the right (negative: left)", CPanpotParams::kMin * 0.1, CPanpotParams::kMax * 0.1, 0, 0.1},
          {"nonlinear", "Crossfade law: 1 nonlinear (-40 dB at the ends), 0 linear", 0, 1, 0, 1}},
         [](V v) {
             return FactoryOf(CPanpotParams{static_cast<int>(v[0]), Position(v[1], 0.1), Position(v[2], 0.1), Position(v[3], 0.1), v[4] != 0});
         }},
        {EffectKind::Reverb, "reverb", "Reverberation", "Reverberation: early reflections and a late tail mixed with the dry sound", " Reverberation", true, true, false,
         {{"early", "Early reflection time, ms", 0, CReverbParams::kEarlyMax, 0, 1},
          {"late", "Late reverberation time, ms", 0, CReverbParams::kLateMax, 0, 1},
          {"dry", "Dry level, percent", 0, CReverbParams::kLevelMax * 0.1, 50, 0.1},
          {"wet", "Wet level, percent", 0, CReverbParams::kLevelMax * 0.1, 50, 0.1},
          {"reflections", "Number of early reflections", CReverbParams::kReflectionsMin, CReverbParams::kReflectionsMax, 1, 1}},
         [](V v) {
             // Times and the reflection count are cut to whole numbers; the two levels become
             // tenths of a percent, so the default 50 turns into 500.
             return FactoryOf(CReverbParams{static_cast<int>(v[0]), static_cast<int>(v[1]), Position(v[2], 0.1), Position(v[3], 0.1),
                                            static_cast<int>(v[4])});
         }},
        {EffectKind::Flanger, "flanger", "Flanger", "Flanger: the sound mixed with a copy whose delay sweeps", " Flanger", true, true, false,
         {{"delay", "Largest delay, ms", 0, CFlangerParams::kDelayMax * 0.1, 0, 0.1},
          {"modulation", "Sweep rate, Hz", 0, CFlangerParams::kModulationMax * 0.1, 0, 0.1}},
         [](V v) { return FactoryOf(CFlangerParams{Position(v[0], 0.1), Position(v[1], 0.1)}); }},
        {EffectKind::Modulator, "modulator", "Modulator", "Modulator: ring modulation by up to two sine oscillators", " Modulator", false, false, false,
         {{"freq1", "Oscillator 1 frequency, Hz (0: off)", 0, CModulatorOscillator::kFrequencyMax * 0.1, 0, 0.1},
          {"delay1", "Oscillator 1 start, ms", 0, CModulatorOscillator::kDelayMax, 0, 1},
          {"amp1", "Oscillator 1 amplitude, percent (0: off)", CModulatorOscillator::kAmplitudeMin, CModulatorOscillator::kAmplitudeMax, 100, 0},
          {"freq2", "Oscillator 2 frequency, Hz (0: off)", 0, CModulatorOscillator::kFrequencyMax * 0.1, 0, 0.1},
          {"delay2", "Oscillator 2 start, ms", 0, CModulatorOscillator::kDelayMax, 0, 1},
          {"amp2", "Oscillator 2 amplitude, percent (0: off)", CModulatorOscillator::kAmplitudeMin, CModulatorOscillator::kAmplitudeMax, 100, 0}},
         [](V v) {
             CModulatorParams p;
             // Three settings per oscillator: the second one reads v[3], v[4] and v[5]. Only the
             // frequency becomes a position (440 Hz gives 4400); start and amplitude stay in their
             // shown units.
             for (size_t o = 0; o < 2; ++o)
                 p.oscillators[o] = {Position(v[3 * o], 0.1), static_cast<float>(v[3 * o + 1]), static_cast<float>(v[3 * o + 2])};
             return FactoryOf(p);
         }},
        {EffectKind::Dynamics, "dynamics", "Dynamics", "Dynamics: compress, expand, limit or gate by a two-slope curve", " Dynamics", false, false, false,
         {{"threshold", "Knee, percent of full scale", 0.01, 100, 50, 0},
          {"above", "Slope above the knee (below 1 compresses, 0 limits)", 0, CDynamicsParams::kSlopeMax, 1, 0},
          {"below", "Slope below the knee (0 gates)", 0, CDynamicsParams::kSlopeMax, 1, 0}},
         [](V v) { return FactoryOf(CDynamicsParams{static_cast<float>(v[0] / 100.0), static_cast<float>(v[1]), static_cast<float>(v[2])}); }},
        {EffectKind::Equalizer, "equalizer", "Graphic EQ", "Graphic EQ: seven bands, -40 … +40 dB each, levelled to the input's peak", " Equalizer", true, true, false, EqualizerSettings(),
         [](V v) {
             CEqualizerParams p;
             // The slider's top is its minimum, so the sign flips: +6 dB is stored as -60, which
             // CEqualizerParams::Gain turns into a factor of about 2.
             for (size_t k = 0; k < p.positions.size(); ++k) p.positions[k] = -Position(v[k], 0.1);
             return FactoryOf(p);
         }},
    };
}

} // namespace

const std::vector<EffectInfo>& EffectTable()
{
    // Built at the first call and kept until the program ends, so the references and pointers to
    // rows that Effect and FindEffect hand out stay valid.
    static const std::vector<EffectInfo> table = BuildTable();
    return table;
}

const EffectInfo& Effect(EffectKind kind) { return EffectTable()[static_cast<size_t>(kind)]; }

const EffectInfo* FindEffect(const std::string& name)
{
    for (const EffectInfo& e : EffectTable())
        if (name == e.name) return &e;
    return nullptr;
}

EffectFactory FactoryOf(const CVolumeParams& params) { return Factory<CVolumeProcessor>(params); }
EffectFactory FactoryOf(const CPanpotParams& params) { return Factory<CPanpotProcessor>(params); }
// The reverberation and the flanger pass a rate limit, along with the name to show in the refusal.
EffectFactory FactoryOf(const CReverbParams& params) { return Factory<CReverbProcessor>(params, kMaxDelayEffectRate, "Reverberation"); }
EffectFactory FactoryOf(const CFlangerParams& params) { return Factory<CFlangerProcessor>(params, kMaxDelayEffectRate, "Flanger"); }
EffectFactory FactoryOf(const CModulatorParams& params) { return Factory<CModulatorProcessor>(params); }
EffectFactory FactoryOf(const CDynamicsParams& params) { return Factory<CDynamicsProcessor>(params); }
EffectFactory FactoryOf(const CEqualizerParams& params) { return Factory<CEqualizerProcessor>(params); }

} // namespace velar
