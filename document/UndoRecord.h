#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "document/UndoCommand.h"
#include "wave/MarkerList.h"

namespace velar {

class CWaveBuffer;

/// One undo step: a whole copy of a sound (format, samples and the markers, which mark that
/// audio; no summary) and the sound it restores. Execute and Unexecute both make the sound a
/// copy of the snapshot and set its modified mark; if the memory for that is refused they fail
/// and the sound is left as it was. The marker numbers handed out go on counting up.
class CUndoRecord : public CUndoCommand {
public:
    /// The one kind in use: the step restores its snapshot.
    static constexpr int kRestoreKind = 2;

    /// target: the document's sound (not owned); snapshot: a copy of it taken just now. The
    /// target's markers are kept with it.
    /// Hand the record to CUndoManager::Do before the sound changes.
    CUndoRecord(std::string label, int kind, CWaveBuffer& target, std::unique_ptr<CWaveBuffer> snapshot);
    ~CUndoRecord() override;

    bool Execute() override;
    bool Unexecute() override;
    CWaveBuffer* GetSound() const override { return m_pTarget; }

    int GetKind() const { return m_nKind; }
    const CWaveBuffer& GetSnapshot() const { return *m_pSnapshot; }
    const std::vector<MarkerRecord>& GetMarkers() const { return m_markers; }
    /// Bytes of samples the record holds.
    size_t GetBytes() const;

private:
    bool Restore();

    int m_nKind;
    CWaveBuffer* m_pTarget;
    std::unique_ptr<CWaveBuffer> m_pSnapshot;
    std::vector<MarkerRecord> m_markers;
    // A record made from its target matches it until the first Execute or Unexecute, so the
    // Execute that Do runs need not copy the sound onto itself.
    bool m_bTargetMatches = true;
};

} // namespace velar
