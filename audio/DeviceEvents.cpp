/*
 * Hands finished buffers to the decks that own them. Devices look up the current target to post
 * to; the thread that dispatches then calls RouteDeviceEvent, which checks the deck against a
 * locked registry and its session before calling into it. Target, routing flag, session counter
 * and registry are shared by the whole process.
 */
#include "audio/DeviceEvents.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "audio/WaveDeck.h"

namespace velar {
namespace {

std::atomic<IDeviceEventTarget*> g_target{nullptr};
// Not atomic, so it has to be set and read on the thread that routes.
bool g_routing = false;
std::atomic<uint64_t> g_lastSession{0};

struct DeckRegistry {
    std::mutex mutex;
    std::unordered_set<CWaveDeck*> decks;
};

DeckRegistry& Registry()
{
    static DeckRegistry registry;
    return registry;
}

bool IsLive(CWaveDeck* deck)
{
    DeckRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    return r.decks.count(deck) != 0;
}

} // namespace

void SetDeviceEventTarget(IDeviceEventTarget* target) { g_target = target; }
IDeviceEventTarget* DeviceEventTarget() { return g_target; }
void SetRoutingFlag(bool on) { g_routing = on; }
bool RoutingFlag() { return g_routing; }

// The first session is 1, which leaves 0 to mean no session; RouteDeviceEvent drops events with 0.
uint64_t NewDeviceSession() { return ++g_lastSession; }

void RegisterDeck(CWaveDeck* deck)
{
    DeckRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.decks.insert(deck);
}

void UnregisterDeck(CWaveDeck* deck)
{
    DeckRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.decks.erase(deck);
}

void RouteDeviceEvent(const DeviceEvent& event)
{
    // IsLive compares the pointer without following it, so it must come before GetSession, which
    // would read a deck that is gone.
    if (!event.deck || !event.header || !IsLive(event.deck)) return;
    // A buffer of a closed device may arrive after its deck opened a new one.
    if (event.session == 0 || event.session != event.deck->GetSession()) return;
    if (event.message == kMmWomDone) {
        if (g_routing) event.deck->OnBufferDone();
    } else if (event.message == kMmWimData) {
        event.deck->OnRecordedBlock(*event.header);
    }
}

// Guards may nest if they end in reverse order, since each puts back the target it found.
ScopedDeviceEventTarget::ScopedDeviceEventTarget(IDeviceEventTarget& target) : m_previous(DeviceEventTarget())
{
    SetDeviceEventTarget(&target);
}

ScopedDeviceEventTarget::~ScopedDeviceEventTarget() { SetDeviceEventTarget(m_previous); }

} // namespace velar
