#pragma once
#include <cstdint>

namespace velar {

class CWaveDeck;
struct WaveHeader;

/// Message numbers of the device events, as the main frame's routing knows them.
inline constexpr unsigned kMmWomDone = 0x3BD; ///< an output buffer was played
inline constexpr unsigned kMmWimData = 0x3C0; ///< an input buffer was filled

/// A finished buffer, on its way from a device thread to the thread that owns the deck.
struct DeviceEvent {
    unsigned message = kMmWomDone;
    CWaveDeck* deck = nullptr; ///< the buffer's user value
    WaveHeader* header = nullptr;
    uint64_t session = 0;      ///< the deck's device session the buffer belongs to
};

/// Where devices post finished buffers: the main frame of the editor (as a queued Qt
/// event), the command-line tool's event loop, a test's loop. Post is called from device
/// threads and must only queue the event; delivery happens later on the owning thread,
/// which hands it to RouteDeviceEvent. In the editor: Post wraps the event in a QEvent and
/// posts it to the main frame; the frame's event handler calls RouteDeviceEvent with it.
class IDeviceEventTarget {
public:
    virtual ~IDeviceEventTarget() = default;
    virtual void Post(const DeviceEvent& event) = 0;
};

/// The target devices are opened with (the "callback window"); a deck that plays needs
/// one. Not owned; nullptr removes it.
void SetDeviceEventTarget(IDeviceEventTarget* target);
IDeviceEventTarget* DeviceEventTarget();

/// Whether output events are passed to the decks (the main frame's routing flag). Decks
/// set it on every refill; the document sets it on creation and clears it on close.
void SetRoutingFlag(bool on);
bool RoutingFlag();

/// Delivers one event on the owning thread: an output event goes to the deck's refill
/// while the routing flag is set, an input event to its recorder. Events of decks that
/// no longer exist, or of a device session that has ended, are dropped.
void RouteDeviceEvent(const DeviceEvent& event);

/// Decks enter themselves while they exist, so that routing never reaches a deck that is
/// gone; sessions are unique in the process, so a new deck at an old address is no match.
void RegisterDeck(CWaveDeck* deck);
void UnregisterDeck(CWaveDeck* deck);
uint64_t NewDeviceSession();

/// Installs an event target for the lifetime of the guard.
class ScopedDeviceEventTarget {
public:
    explicit ScopedDeviceEventTarget(IDeviceEventTarget& target);
    ~ScopedDeviceEventTarget();
    ScopedDeviceEventTarget(const ScopedDeviceEventTarget&) = delete;
    ScopedDeviceEventTarget& operator=(const ScopedDeviceEventTarget&) = delete;

private:
    IDeviceEventTarget* m_previous;
};

} // namespace velar
