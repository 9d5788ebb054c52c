#pragma once
#include <string>

namespace velar {

/// Running numbers of the titles the program gives documents without a file: "Sound1",
/// "Sound2", … for new sounds, "Paste_1", … for pastes into a new window and "Recorder_1", …
/// for recordings into a new window. Each counts from 1 for the life of the program.
class CDocTitleCounters {
public:
    std::string NextUntitled() { return "Sound" + std::to_string(++m_untitled); }
    std::string NextPaste() { return "Paste_" + std::to_string(++m_paste); }
    std::string NextRecorder() { return "Recorder_" + std::to_string(++m_recorder); }
    int PasteCount() const { return m_paste; }
    int RecorderCount() const { return m_recorder; }

private:
    int m_untitled = 0;
    int m_paste = 0;
    int m_recorder = 0;
};

} // namespace velar
