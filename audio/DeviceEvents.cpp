#include "audio/DeviceEvents.h"

#include "audio/WaveDeck.h"

namespace velar {
namespace {
IDeviceEventTarget* g_target = nullptr;
bool g_routing = false;
} // namespace

void SetDeviceEventTarget(IDeviceEventTarget* target) { g_target = target; }
IDeviceEventTarget* DeviceEventTarget() { return g_target; }
void SetRoutingFlag(bool on) { g_routing = on; }
bool RoutingFlag() { return g_routing; }

void RouteDeviceEvent(const DeviceEvent& event)
{
    if (!event.deck) return;
    if (event.message == kMmWomDone && g_routing) event.deck->OnBufferDone();
    else if (event.message == kMmWimData && event.header) event.deck->OnRecordedBlock(*event.header);
}

} // namespace velar
