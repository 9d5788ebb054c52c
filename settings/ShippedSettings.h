#pragma once
#include <string>
#include <vector>

namespace velar {

/// The folder of the files that ship with the program (the settings files of a first start,
/// logo.wav, the listener model): share/velar-studio beside the executable's bin folder, in
/// the build tree as after installation.
std::string DataFolder();

/// The settings files that ship in the data folder, with the switches a new user expects.
inline constexpr const char* kShippedSettingsFiles[] = {"Options.ini", "Display.ini"};

/// Gives the settings folder each shipped settings file it lacks, one by one; files it has
/// are never touched, so an existing folder keeps its meaning. Returns the names copied. A
/// copy is whole or absent; one that fails is reported like any settings write.
std::vector<std::string> InstallShippedSettings(const std::string& dataFolder = DataFolder());

/// The same for one file; true when the settings folder has it afterwards.
bool InstallShippedSetting(const std::string& name, const std::string& dataFolder = DataFolder());

} // namespace velar
