#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/RecoveryFile.h"

namespace velar {

class CSoundDoc;

/// A sound a session that is no longer running left behind: a copy of a document with
/// changes nobody saved, or a recording that was under way.
struct RecoveredSound {
    std::string file;     ///< the recovery file
    RecoveryFacts facts;
    int64_t writtenAt = 0; ///< seconds since the epoch
    int frames = 0;
    int samplesPerSec = 0;
};

/// The crash-recovery copies of an editor session, in a folder of their own under the
/// recovery area (the settings folder's "recovery").
///
/// Each modified document gets a copy a short quiet time after it last changed, and a
/// recording gets its blocks as they arrive. The owner's thread only looks at its documents
/// and copies the sound one piece at a time (a few megabytes per Pump); a worker thread of
/// the store does every file operation, so an edit never waits for the disk. A copy that an
/// edit overtakes is dropped and begun again; a copy is put in place only when complete.
///
/// The session folder holds a lock for as long as the process lives: a folder whose lock is
/// free belongs to a session that ended without closing (a crash, a kill), and what it holds
/// is offered back. A clean exit removes the folder.
class CRecoveryStore {
public:
    /// area: the recovery area (RecoveryArea() for the editor).
    explicit CRecoveryStore(std::string area);
    /// Stops the worker after what it was given; the files stay, as after a crash.
    ~CRecoveryStore();
    CRecoveryStore(const CRecoveryStore&) = delete;
    CRecoveryStore& operator=(const CRecoveryStore&) = delete;

    /// Makes the session folder and takes its lock; false when the area cannot be written
    /// (the store then keeps nothing). Folders of ended sessions that hold nothing go.
    bool Open();
    bool IsOpen() const { return m_lock >= 0; }
    const std::string& SessionFolder() const { return m_session; }

    // --- what earlier sessions left -------------------------------------------------------------
    /// The sounds of sessions that ended without closing: the documents' copies, then the
    /// recordings, each oldest first. Sessions still running are not touched.
    std::vector<RecoveredSound> FindLeftBehind() const;
    /// Fills a new document from a left-behind sound: samples, markers, title, path and AU
    /// values, marked modified. The file becomes this session's copy of the document. False
    /// (the document unchanged) when the file no longer reads.
    bool Restore(const RecoveredSound& sound, CSoundDoc& doc);
    /// Deletes a left-behind sound; its session folder goes with its last sound.
    void Discard(const RecoveredSound& sound);

    // --- this session ---------------------------------------------------------------------------
    /// Brings the copies of the open documents up to date by one step; documents no longer in
    /// the list lose theirs. Call it often on the documents' thread (it never waits).
    void Pump(const std::vector<CSoundDoc*>& documents);
    /// True while a copy is under way or the worker has work: pump again soon.
    bool Busy() const;
    /// How long a changed sound must stay unchanged before its copy begins (1 s).
    void SetQuietTime(std::chrono::milliseconds quiet) { m_quiet = quiet; }
    /// Bytes of sound copied per Pump (4 MiB).
    void SetPieceBytes(size_t bytes) { m_pieceBytes = bytes; }
    /// Waits until the worker has done everything it was given (tests, benchmarks).
    void Flush();
    /// A clean exit: the session folder and everything in it go.
    void CloseSession();

    class Worker;

private:
    struct Tracked;
    Tracked& Track(CSoundDoc& doc);
    void Forget(Tracked& t);
    void PumpRecording(CSoundDoc& doc, Tracked& t);
    void PumpCopy(CSoundDoc& doc, Tracked& t, bool& pumped);
    void TakeResults();
    std::string EntryPath(int id) const;

    std::string m_area;
    std::string m_session;
    int m_lock = -1;
    int m_nextId = 1;
    std::chrono::milliseconds m_quiet{1000};
    size_t m_pieceBytes = 4u << 20;
    std::map<const CSoundDoc*, std::unique_ptr<Tracked>> m_tracked;
    std::unique_ptr<Worker> m_worker;
};

/// The recovery area of the editor: the settings folder's "recovery".
std::string RecoveryArea();

} // namespace velar
