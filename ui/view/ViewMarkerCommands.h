#pragma once
#include <cstdint>

#include "ui/app/CommandTarget.h"

namespace velar {

class CSoundView;

/// The marker commands of a view: "Drop Marker" at the cursor, and from the marker strip's
/// menu "Add" (at the cursor), "Edit" and "Delete" (the tag under the last right click),
/// the first two through the "Marker" dialog; and the double click that selects between
/// the markers around a frame. The markers belong to the sound; every change repaints.
class CViewMarkerCommands : public CCommandTarget {
public:
    explicit CViewMarkerCommands(CSoundView& view);

    /// The text a dropped or added marker starts with.
    static constexpr const char* kNewMarkerText = "Marker ";

    void DropMarker();
    void AddMarker();
    void EditMarker();
    void DeleteMarker();
    /// The selection becomes PrevMarkerFrame (f) … NextMarkerFrame (f), f held to the length.
    void SelectBetweenMarkers(int frame);

    /// The tag under the last right click in the marker strip (onTag false: none).
    void SetPopupMarker(bool onTag, uint32_t number)
    {
        m_bPopupMarker = onTag;
        m_nPopupMarker = number;
    }
    /// The unit last used in the "Marker" dialog (0 "Sample", 1 "Second ", 2 "Time").
    int Unit() const { return m_nUnit; }

private:
    CSoundView& m_view;
    bool m_bPopupMarker = false;
    uint32_t m_nPopupMarker = 0;
    int m_nUnit = 0;
};

} // namespace velar
