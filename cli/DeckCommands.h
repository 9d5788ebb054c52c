#pragma once
// The commands that reach the sound devices live in a tool of their own, velar-deck, so that
// every other command starts without loading the sound-server and PortAudio libraries (a
// `velar info` spends more time loading them than reading a header). `velar` hands these
// commands over to it, arguments and all.

namespace velar::cli {

struct DeckCommand {
    const char* name;
    const char* description;
};

inline constexpr DeckCommand kPlayCommand{"play", "Play a sound file through the sound device, showing position and levels"};
inline constexpr DeckCommand kRecordCommand{"record", "Record from the sound device into a sound file, showing the levels"};
inline constexpr DeckCommand kDevicesCommand{"devices", "List the playback and recording devices by number"};

/// The tool's own arguments, kept by main for a hand-over.
void KeepArguments(char** argv);
char** KeptArguments();

} // namespace velar::cli
