#pragma once
#include "ui/app/CommandTarget.h"

namespace velar {

class CSoundApp;

/// The application's commands of the sample file database: "Sample File Database" runs the
/// dialog on the field last shown in this run and opens the file chosen with OK.
class CAppFileCommands : public CCommandTarget {
public:
    explicit CAppFileCommands(CSoundApp& app);

    void OnSampleDatabase();
    /// The field the dialog shows first (0 at start).
    int CurrentField() const { return m_nCurrentField; }

private:
    CSoundApp& m_app;
    int m_nCurrentField = 0;
};

} // namespace velar
