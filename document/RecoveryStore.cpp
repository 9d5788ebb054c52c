/*
 * Keeps recoverable copies of modified sounds and running recordings in a locked session folder,
 * and finds what ended sessions left behind. Pump drives the work: it takes the worker's results,
 * moves the documents' recordings and copies on by a small step, and forgets documents that are
 * gone. The calling side reads the sounds and changes Tracked, while the worker gets its own
 * copies of the data and runs queued file work in order. That order matters: an Abandon posted
 * before a Begin or a removal also happens before it. Pump does nothing until Open has succeeded.
 */
#include "document/RecoveryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "settings/ProfileFile.h"

namespace velar {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kSessionPrefix = "session-";
constexpr const char* kLockName = "lock";
// Pieces waiting for the disk: enough to keep it busy, little enough to cost no memory.
constexpr int kPiecesInFlight = 2;
// A copy that could not be written (a full disk) is tried again after this long.
constexpr auto kRetryAfter = std::chrono::seconds(30);

bool IsSoundFile(const fs::path& p) { return p.extension() == ".wav" && p.filename().string().front() != '.'; }

// A session folder whose lock nobody holds: its editor ended without closing.
bool SessionEnded(const fs::path& folder)
{
    const int fd = ::open((folder / kLockName).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true;
    // The lock belongs to the open file rather than the process, so this also fails for a session
    // held by this same process. The system lets go of it when the holder dies.
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd); // lets go of the lock too
    return free;
}

void RemoveIfEmpty(const fs::path& folder)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (IsSoundFile(entry.path())) return;
    // The lock file and names that IsSoundFile passes over do not keep the folder; they go with
    // it.
    fs::remove_all(folder, ec);
}

} // namespace

// Does every file operation of the store in the order it was given, on a thread of its own.
class CRecoveryStore::Worker {
public:
    struct Result {
        int id = 0;
        uint64_t revision = 0;
        bool ok = false;
    };

    Worker() : m_thread([this] { Run(); }) {}
    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            // Run leaves only once the queue is empty, so destruction still carries out what is
            // queued. CloseSession calls DropQueued first to avoid that.
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void Post(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_all();
    }
    void Report(const Result& r)
    {
        std::lock_guard lock(m_mutex);
        m_results.push_back(r);
    }
    std::vector<Result> TakeResults()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_results, {});
    }
    bool Idle() const
    {
        std::lock_guard lock(m_mutex);
        // A task leaves the queue before it runs, so an empty queue alone does not mean idle.
        return m_tasks.empty() && !m_running;
    }
    void Flush()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_tasks.empty() && !m_running; });
    }
    /// Drops what is still queued (a clean exit removes the files anyway).
    void DropQueued()
    {
        std::lock_guard lock(m_mutex);
        m_tasks.clear();
    }
    // Pieces posted but not yet written: raised by PumpCopy and lowered on the worker thread,
    // hence atomic.
    std::atomic<int> inFlight{0};

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            if (m_tasks.empty()) return;
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_running = true;
            // The task runs unlocked: it may call Report, which takes m_mutex, and Post must not
            // wait for the disk.
            lock.unlock();
            task();
            lock.lock();
            m_running = false;
            m_done.notify_all();
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_tasks;
    std::vector<Result> m_results;
    bool m_running = false;
    bool m_stop = false;
    // Declared last because the thread starts during construction and uses the members above at
    // once.
    std::thread m_thread;
};

// The state of one document, changed by the calling side alone; the worker shares just the writer
// and the spool. A copy goes from idle through copying (pieces being handed over) to finishing
// (waiting for the result of Finish) and back, while spooling runs beside it.
struct CRecoveryStore::Tracked {
    int id = 0;
    bool present = false;
    uint64_t seen = ~uint64_t(0); ///< the revision last looked at
    Clock::time_point changedAt{};
    Clock::time_point retryAfter{};
    bool hasFile = false;         ///< a copy is in place, holding revision written
    uint64_t written = 0;
    // The copy under way.
    bool copying = false;
    bool finishing = false;
    uint64_t jobRevision = 0;
    int64_t offset = 0;
    int64_t size = 0;
    std::vector<MarkerRecord> markers;
    std::shared_ptr<CRecoveryCopyWriter> writer;
    // The recording under way, and spool files kept until a copy holds what they hold.
    bool spooling = false;
    size_t spooledBlocks = 0;
    uint64_t spoolRevision = 0;
    std::shared_ptr<CRecordingSpoolFile> spool;
    std::vector<std::string> spoolFiles;
    // 0 while no spool waits to go; otherwise the revision a copy must reach before spoolFiles may
    // be removed.
    uint64_t spoolsSupersededBy = 0;
    int spoolCount = 0;
};

std::string RecoveryArea() { return SettingsFolder() + "/recovery"; }

CRecoveryStore::CRecoveryStore(std::string area) : m_area(std::move(area)) {}

// Leaves the session's files in place: the worker finishes its queue, then the lock is let go, and
// a later FindLeftBehind can find them. A clean exit goes through CloseSession.
CRecoveryStore::~CRecoveryStore()
{
    m_worker.reset();
    if (m_lock >= 0) ::close(m_lock);
}

bool CRecoveryStore::Open()
{
    if (IsOpen()) return true;
    std::error_code ec;
    fs::create_directories(m_area, ec);
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    const fs::path folder = fs::path(m_area) / (kSessionPrefix + std::to_string(getpid()) + "-" + std::to_string(stamp));
    // This is false for an existing folder too, so two sessions do not share one, and a failed
    // create_directories also shows here.
    if (!fs::create_directory(folder, ec)) return false;
    const int fd = ::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) ::close(fd);
        fs::remove_all(folder, ec);
        return false;
    }
    m_session = folder.string();
    m_lock = fd;
    m_worker = std::make_unique<Worker>();
    // Sessions that ended with nothing unsaved leave only their folder.
    for (const auto& session : fs::directory_iterator(m_area, ec))
        if (session.is_directory() && session.path() != folder && session.path().filename().string().rfind(kSessionPrefix, 0) == 0 &&
            SessionEnded(session.path()))
            RemoveIfEmpty(session.path());
    return true;
}

std::vector<RecoveredSound> CRecoveryStore::FindLeftBehind() const
{
    std::vector<RecoveredSound> found;
    std::error_code ec;
    for (const auto& session : fs::directory_iterator(m_area, ec)) {
        const std::string name = session.path().filename().string();
        if (!session.is_directory() || name.rfind(kSessionPrefix, 0) != 0 || session.path() == fs::path(m_session)) continue;
        if (!SessionEnded(session.path())) continue;
        for (const auto& entry : fs::directory_iterator(session.path(), ec)) {
            if (!IsSoundFile(entry.path())) continue;
            RecoveredSound sound;
            sound.file = entry.path().string();
            CWaveBuffer header;
            // A file without readable facts or a loadable sound is left out of the list but stays
            // on the disk.
            if (!ReadRecoveryFacts(sound.file, sound.facts) || !header.Load(sound.file, true)) continue;
            sound.frames = header.GetFrameCount();
            sound.samplesPerSec = header.GetRate();
            struct stat st {};
            if (::stat(sound.file.c_str(), &st) == 0) sound.writtenAt = st.st_mtime;
            found.push_back(std::move(sound));
        }
    }
    // The documents first, then the recordings; each oldest first.
    std::sort(found.begin(), found.end(), [](const RecoveredSound& a, const RecoveredSound& b) {
        // When just one of the two is a recording, a comes first exactly if b is the recording.
        // File names settle equal times, which keeps the order fixed.
        if (a.facts.recording != b.facts.recording) return b.facts.recording;
        return a.writtenAt != b.writtenAt ? a.writtenAt < b.writtenAt : a.file < b.file;
    });
    return found;
}

bool CRecoveryStore::Restore(const RecoveredSound& sound, CSoundDoc& doc)
{
    CDocSound& s = doc.Sound();
    if (!s.Load(sound.file)) return false;
    // Damaged original chunks are let go: the samples and markers are what matter here.
    TakeRecoveryChunks(s.Kept());
    const RecoveryFacts& facts = sound.facts;
    if (!facts.path.empty()) doc.SetPathName(facts.path);
    if (!facts.title.empty()) doc.SetTitle(facts.title);
    s.SetPathName(facts.path);
    s.SetAnnotation(facts.annotation);
    s.SetAuOrigin(facts.auMagic, facts.auEncoding);
    // Without this mark PumpCopy could take the document for saved and remove its copy, though the
    // user's own file lacks these changes.
    doc.SetSoundModified(true);
    const fs::path from(sound.file);
    if (IsOpen()) {
        // The file becomes this session's copy of the document, so it is never without one.
        Tracked& t = Track(doc);
        std::error_code ec;
        // If the rename fails, the file stays where it was and the entry claims no copy of this
        // revision, so Pump writes one later.
        fs::rename(from, EntryPath(t.id), ec);
        if (!ec) {
            t.hasFile = true;
            // Read after the setters above, so that a revision they may have changed does not
            // count as a new edit.
            t.written = t.seen = s.GetRevision();
        }
    }
    RemoveIfEmpty(from.parent_path());
    return true;
}

void CRecoveryStore::Discard(const RecoveredSound& sound)
{
    std::error_code ec;
    fs::remove(sound.file, ec);
    RemoveIfEmpty(fs::path(sound.file).parent_path());
}

std::string CRecoveryStore::EntryPath(int id) const { return m_session + "/sound-" + std::to_string(id) + ".wav"; }

CRecoveryStore::Tracked& CRecoveryStore::Track(CSoundDoc& doc)
{
    auto& slot = m_tracked[&doc];
    if (!slot) {
        slot = std::make_unique<Tracked>();
        // Ids are not reused, so a removal still queued for a closed document cannot hit a new
        // document's file.
        slot->id = m_nextId++;
    }
    return *slot;
}

// Works from the entry alone, as the document may already be gone. Writer and spool are told to
// let go of their files before the removals are posted.
void CRecoveryStore::Forget(Tracked& t)
{
    if (t.copying || t.finishing) {
        if (t.writer) m_worker->Post([w = t.writer] { w->Abandon(); });
    }
    if (t.spool) m_worker->Post([spool = t.spool] { spool->Close(); });
    std::vector<std::string> files = t.spoolFiles;
    // A Finish already queued may still put a copy in place, so the path is listed even before
    // hasFile is set.
    if (t.hasFile || t.copying || t.finishing) files.push_back(EntryPath(t.id));
    m_worker->Post([files] {
        std::error_code ec;
        for (const auto& f : files) fs::remove(f, ec);
    });
}

void CRecoveryStore::TakeResults()
{
    for (const Worker::Result& r : m_worker->TakeResults()) {
        for (auto& [doc, t] : m_tracked) {
            // A result for a forgotten document matches no id and is dropped.
            if (t->id != r.id || !t->finishing) continue;
            t->finishing = false;
            t->writer.reset();
            if (!r.ok) {
                t->retryAfter = Clock::now() + kRetryAfter;
                continue;
            }
            t->hasFile = true;
            t->written = r.revision;
            // With spoolsSupersededBy at 7, a copy of revision 6 leaves the spools alone and one
            // of 7 releases them. During a new recording they stay, as its file is in the same
            // list.
            if (t->spoolsSupersededBy != 0 && r.revision >= t->spoolsSupersededBy && !t->spooling) {
                m_worker->Post([files = std::exchange(t->spoolFiles, {})] {
                    std::error_code ec;
                    for (const auto& f : files) fs::remove(f, ec);
                });
                t->spoolsSupersededBy = 0;
            }
        }
    }
}

void CRecoveryStore::PumpRecording(CSoundDoc& doc, Tracked& t)
{
    const CDocSound& s = doc.Sound();
    if (s.IsRecording()) {
        if (!t.spooling) {
            t.spooling = true;
            t.spooledBlocks = 0;
            // Compared when the recording ends, to tell whether it changed the sound.
            t.spoolRevision = s.GetRevision();
            t.spool = std::make_shared<CRecordingSpoolFile>();
            const std::string path = m_session + "/recording-" + std::to_string(t.id) + "-" + std::to_string(++t.spoolCount) + ".wav";
            t.spoolFiles.push_back(path);
            RecoveryFacts facts;
            facts.title = doc.GetTitle();
            facts.recording = true;
            m_worker->Post([spool = t.spool, path, format = s.GetWaveFormat(), facts] { spool->Create(path, format, facts); });
        }
        const auto& blocks = s.GetRecordedBlocks();
        // spooledBlocks remembers how far earlier passes got, so just the new blocks are posted.
        // The task holds a copy of its block, because it runs later on another thread.
        for (; t.spooledBlocks < blocks.size(); ++t.spooledBlocks)
            m_worker->Post([spool = t.spool, block = blocks[t.spooledBlocks]] { spool->Append(block.data(), block.size()); });
        return;
    }
    if (!t.spooling) return;
    t.spooling = false;
    m_worker->Post([spool = std::exchange(t.spool, nullptr)] { spool->Close(); });
    // What was recorded is in the sound now; the spool goes once a copy holds it. A recording
    // that was not kept (nothing came) leaves nothing to hold on to.
    if (s.GetRevision() != t.spoolRevision) {
        t.spoolsSupersededBy = s.GetRevision();
    } else {
        m_worker->Post([file = t.spoolFiles.back()] {
            std::error_code ec;
            fs::remove(file, ec);
        });
        // This recording's file was pushed last, so spools of earlier recordings stay listed.
        t.spoolFiles.pop_back();
    }
}

// Takes one step: drops a copy overtaken by an edit, cleans up after a save, hands over a piece,
// or starts a copy once the sound has been quiet for m_quiet. pumped is shared by the documents of
// one Pump, which thus hands over at most one piece in total.
void CRecoveryStore::PumpCopy(CSoundDoc& doc, Tracked& t, bool& pumped)
{
    const CDocSound& s = doc.Sound();
    const uint64_t revision = s.GetRevision();
    const auto now = Clock::now();
    if (revision != t.seen) {
        t.seen = revision;
        t.changedAt = now;
        if (t.copying) {
            // Overtaken by an edit: what was copied is of no use.
            m_worker->Post([w = t.writer] { w->Abandon(); });
            t.copying = false;
            t.writer.reset();
        }
    }
    // A copy already finishing is left to end: TakeResults then sets hasFile, and this branch
    // removes the file if the document is still unmodified.
    if (!doc.IsModified()) {
        // Saved, or never changed: the file on disk is what the user has.
        if (t.copying) m_worker->Post([w = t.writer] { w->Abandon(); });
        t.copying = false;
        std::vector<std::string> files;
        if (t.hasFile) files.push_back(EntryPath(t.id));
        if (!t.spooling) {
            files.insert(files.end(), t.spoolFiles.begin(), t.spoolFiles.end());
            t.spoolFiles.clear();
        }
        if (!files.empty())
            m_worker->Post([files] {
                std::error_code ec;
                for (const auto& f : files) fs::remove(f, ec);
            });
        t.hasFile = false;
        return;
    }
    // An edit in progress may have half its samples written.
    if (doc.OpenEditScope()) return;
    if (t.copying) {
        if (pumped || m_worker->inFlight >= kPiecesInFlight) return;
        pumped = true;
        // With m_pieceBytes 1000 and a size of 2500, three passes take 1000, 1000 and 500, and the
        // third goes on to Finish. An empty sound takes no piece and finishes at once.
        const int64_t n = std::min<int64_t>(static_cast<int64_t>(m_pieceBytes), t.size - t.offset);
        if (n > 0) {
            // Copied here because the worker would otherwise read samples while they are edited. A
            // changed revision drops the copy further up, so the pieces belong to one revision.
            auto piece = std::make_shared<std::vector<uint8_t>>(s.GetData() + t.offset, s.GetData() + t.offset + n);
            // Raised before posting, or the worker might lower it first.
            ++m_worker->inFlight;
            m_worker->Post([w = t.writer, piece, worker = m_worker.get()] {
                w->Append(piece->data(), piece->size());
                --worker->inFlight;
            });
            t.offset += n;
        }
        if (t.offset < t.size) return;
        t.copying = false;
        t.finishing = true;
        m_worker->Post([w = t.writer, markers = std::move(t.markers), id = t.id, revision = t.jobRevision, worker = m_worker.get()] {
            worker->Report({id, revision, w->Finish(markers)});
        });
        return;
    }
    // An older revision may still be finishing while edits go on; the newer copy waits for that
    // result, for the quiet time and for the pause after a failure.
    if (t.finishing || (t.hasFile && t.written == revision) || now - t.changedAt < m_quiet || now < t.retryAfter) return;
    for (const auto& [other, o] : m_tracked)
        if (o->copying) return; // one copy at a time
    t.copying = true;
    t.jobRevision = revision;
    t.offset = 0;
    t.size = s.GetDataSize();
    t.markers = s.Markers().Records();
    t.writer = std::make_shared<CRecoveryCopyWriter>();
    RecoveryFacts facts{doc.GetTitle(), doc.GetPathName(), false, s.GetAnnotation(), s.GetAuMagic(), s.GetAuEncoding(), s.Kept()};
    m_worker->Post([w = t.writer, path = EntryPath(t.id), format = s.GetWaveFormat(), size = static_cast<uint32_t>(t.size), facts] {
        w->Begin(path, format, size, facts);
    });
}

void CRecoveryStore::Pump(const std::vector<CSoundDoc*>& documents)
{
    if (!IsOpen()) return;
    // Results come first, so that PumpCopy decides with current values of hasFile, finishing and
    // retryAfter.
    TakeResults();
    for (auto& [doc, t] : m_tracked) t->present = false;
    bool pumped = false;
    for (CSoundDoc* doc : documents) {
        Tracked& t = Track(*doc);
        t.present = true;
        PumpRecording(*doc, t);
        PumpCopy(*doc, t, pumped);
    }
    for (auto it = m_tracked.begin(); it != m_tracked.end();) {
        if (it->second->present) {
            ++it;
            continue;
        }
        Forget(*it->second);
        it = m_tracked.erase(it);
    }
}

// finishing lasts until a Pump takes the result, so after Flush this can stay true until Pump is
// called again.
bool CRecoveryStore::Busy() const
{
    if (!IsOpen()) return false;
    for (const auto& [doc, t] : m_tracked)
        if (t->copying || t->finishing) return true;
    return !m_worker->Idle();
}

// Waits for the tasks queued so far; a copy under way still needs further Pumps to hand over its
// remaining pieces.
void CRecoveryStore::Flush()
{
    if (m_worker) m_worker->Flush();
}

void CRecoveryStore::CloseSession()
{
    if (!IsOpen()) return;
    m_worker->DropQueued();
    // Waits for the task that is running, so the worker no longer writes into the folder when it
    // is removed.
    m_worker.reset();
    m_tracked.clear();
    ::close(m_lock);
    m_lock = -1;
    std::error_code ec;
    fs::remove_all(m_session, ec);
    m_session.clear();
}

} // namespace velar
