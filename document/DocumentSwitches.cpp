/*
 * Copies each of the nine settings into its switch as the raw integer, not reduced to 0 or 1, so a
 * test must be for nonzero.
 */
#include "document/DocumentSwitches.h"

namespace velar {

void CDocumentSwitches::Read()
{
    displaySampleData = kDisplaySampleData.Read();
    displaySeeker = kDisplaySeeker.Read();
    openAndPlay = kOpenAndPlay.Read();
    openAndMaximize = kOpenAndMaximize.Read();
    openAndFullTimeZoom = kOpenAndFullTimeZoom.Read();
    applyAutoSkipMode = kApplyAutoSkipMode.Read();
    keepUndoSteps = kKeepUndoSteps.Read();
    playScrolling = kPlayScrolling.Read();
    saveMarkers = kSaveMarkers.Read();
}

} // namespace velar
