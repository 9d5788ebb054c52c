#pragma once
#include <memory>
#include <string>

#include "settings/ProfileFile.h"
#include "spatial/HrirSet.h"
#include "spatial/SofaHrirReader.h"

namespace velar {

/// Options.ini "__SOUND_3D" "HRTF Set": the SOFA file the 3D dialogs render with in place of
/// the built-in responses; empty (or missing) for the built-in ones.
inline constexpr TextSetting kHrirSetFile{"Options.ini", "__SOUND_3D", "HRTF Set", ""};

/// The responses a 3D dialog renders with: the built-in table, or the listener's own SOFA
/// set, read for the rate of the sound at hand. A file that cannot be used is refused with
/// its reader's message, and the responses in use stay as they were.
class CHrirSetChoice {
public:
    /// The responses kept in the setting, read for rate Hz; a kept file that cannot be used
    /// now leaves the built-in ones in use and returns why. A file that has gone or cannot be
    /// read is forgotten (the built-in set is kept from now on); one that is there but refused
    /// (at this rate, say) stays kept for the sounds it suits.
    SofaReadResult LoadKept(int rate);
    /// Reads path for rate Hz; on success it is kept in the setting and used from now on.
    SofaReadResult Choose(const std::string& path, int rate);
    /// The built-in responses, kept in the setting.
    void ChooseBuiltIn();

    /// The set in use; null for the built-in table.
    const std::shared_ptr<const CHrirSet>& Set() const { return m_set; }
    /// The set in use, the built-in one included.
    const CHrirSet& Responses() const { return m_set ? *m_set : CHrirSet::BuiltIn(); }
    /// How the dialogs name the set in use: its file's name, or the built-in one's.
    std::string Name() const;

    /// The text shown when a file is refused: its reader's message, and what stays in use.
    static std::string RefusalText(const SofaReadResult& result);
    /// The text shown when the kept file cannot be used: its reader's message, and that the
    /// built-in set is used (from now on, when the file was forgotten).
    static std::string KeptRefusalText(const SofaReadResult& result);

private:
    std::shared_ptr<const CHrirSet> m_set;
};

} // namespace velar
