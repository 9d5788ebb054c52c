#pragma once
#include "ui/app/CommandTarget.h"

namespace velar {

class CSoundView;
class CSpectrumDialog;

/// The Analyze commands of a view: Spectrum, the averaged spectrum of the selection (of the
/// whole sound without one) in a window of its own. Enabled while the sound has frames.
class CViewAnalyzeCommands : public CCommandTarget {
public:
    explicit CViewAnalyzeCommands(CSoundView& view);

    /// Opens the Spectrum window (it closes with the view) and returns it.
    CSpectrumDialog* ShowSpectrum();

private:
    CSoundView& m_view;
};

} // namespace velar
