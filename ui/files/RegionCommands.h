#pragma once
#include <QString>

#include "ui/app/CommandTarget.h"

namespace velar {

class CChildFrame;

/// "Save Regions...": each stretch between the sound's markers as a file of its own, named by
/// a pattern ("take-%02d-%s.wav"), in the format its extension names.
class CRegionCommands : public CCommandTarget {
public:
    explicit CRegionCommands(CChildFrame& frame);

    /// Asks for the pattern, proposing one beside the sound's file, and saves.
    void SaveRegions();
    /// Saves under a pattern; the status line says what was written, a failure is shown.
    /// False when not every region was written.
    bool SaveRegionsTo(const QString& pattern);
    /// The pattern proposed for a sound saved at path ("" for one never saved).
    static QString ProposedPattern(const QString& path);

private:
    CChildFrame& m_frame;
};

} // namespace velar
