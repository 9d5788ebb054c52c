#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wave/WaveFormat.h"

namespace velar {

class CWaveDeck;
class IDeviceEventTarget;

/// One device buffer of a deck's ring. The deck owns it; while it is queued the device
/// reads it (output) or fills it (input) from its own thread and must touch nothing else.
struct WaveHeader {
    std::unique_ptr<uint8_t[]> data;
    uint32_t bufferLength = 0;           ///< bytes
    std::atomic<uint32_t> bytesRecorded{0}; ///< input: bytes the device filled
    std::atomic<bool> done{false};       ///< set by the device when it hands the buffer back
    std::atomic<unsigned> error{0};      ///< non-zero: handed back because the device failed
    bool prepared = false;
    CWaveDeck* user = nullptr;           ///< the deck the buffer belongs to
    int slot = 0;                        ///< 0 … 9 in the deck's ring
    uint64_t session = 0;                ///< the deck's device session the buffer was queued in
};

/// Outcome of a device call. code is a multimedia error number (0 success; 1 … 20 have
/// system texts); text names what failed and what the user can do about it.
struct DeviceStatus {
    unsigned code = 0;
    std::string text;
    explicit operator bool() const { return code == 0; }
    static DeviceStatus Ok() { return {}; }
};

/// Multimedia error numbers the devices return.
inline constexpr unsigned kMmErrorGeneric = 1;   ///< unspecified failure
inline constexpr unsigned kMmBadDeviceId = 2;    ///< no such device number
inline constexpr unsigned kMmNotEnabled = 3;     ///< no sound server or driver answered
inline constexpr unsigned kMmAllocated = 4;      ///< the device is busy
inline constexpr unsigned kMmInvalidHandle = 5;  ///< the device is not open
inline constexpr unsigned kMmNoDriver = 6;       ///< the device went away
inline constexpr unsigned kMmNoMem = 7;
inline constexpr unsigned kMmBadFormat = 32;     ///< the format was refused

/// What the user reads when the playback device goes away, whichever notices it first: the deck
/// from buffers handed back failed, or the device refusing the next buffer.
inline constexpr const char* kPlaybackLostText =
    "The playback device went away. Check that the sound server (or JACK) is running and that the device is connected, "
    "then play again.";

/// The PCM format a deck opens a device with.
struct DeviceFormat {
    int channels = 2;
    int samplesPerSec = 44100;
    int bitsPerSample = 16;
    int BlockAlign() const { return channels * (bitsPerSample / 8); }
    int AvgBytesPerSec() const { return BlockAlign() * samplesPerSec; }
};

/// A wave output device. Every call is made from the thread that owns the deck.
/// Buffers handed over with Write are played in order; each one, once played (or
/// returned by Reset), gets done set and is posted to the target as an output event.
class IWaveOut {
public:
    virtual ~IWaveOut() = default;
    virtual DeviceStatus Write(WaveHeader& header) = 0;
    virtual DeviceStatus Pause() = 0;
    virtual DeviceStatus Restart() = 0;
    /// Stops at once and hands every queued buffer back (marked done).
    virtual DeviceStatus Reset() = 0;
    virtual DeviceStatus Close() = 0;
};

/// A wave input device. Buffers added are filled in order; each full buffer (or the
/// partly filled one that Stop or Reset returns) is posted to the target as an input event.
class IWaveIn {
public:
    virtual ~IWaveIn() = default;
    virtual DeviceStatus AddBuffer(WaveHeader& header) = 0;
    virtual DeviceStatus Start() = 0;
    /// Stops capture; the buffer being filled is returned with what it holds.
    virtual DeviceStatus Stop() = 0;
    /// Stops and returns every buffer.
    virtual DeviceStatus Reset() = 0;
    virtual DeviceStatus Close() = 0;
};

/// One device as the preferences list it.
struct DeviceInfo {
    int number = 0;      ///< 0, 1, … in the server's order
    std::string name;    ///< the description the user knows it by
    std::string id;      ///< the backend's own name for it
};

/// A family of devices (the sound server, PortAudio, the virtual device).
/// device: −1 the default device, 0, 1, … a listed one (−2 never reaches a backend).
class IWaveDeviceSystem {
public:
    virtual ~IWaveDeviceSystem() = default;
    virtual std::string Name() const = 0;
    virtual DeviceStatus OpenOutput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                    std::unique_ptr<IWaveOut>& out) = 0;
    virtual DeviceStatus OpenInput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                   std::unique_ptr<IWaveIn>& in) = 0;
    virtual std::vector<DeviceInfo> OutputDevices() = 0;
    virtual std::vector<DeviceInfo> InputDevices() = 0;
    /// The name the preferences show for device −1.
    virtual std::string DefaultOutputName() { return "Default output device"; }
    virtual std::string DefaultInputName() { return "Default input device"; }
};

/// The process-wide device family: the one installed with SetWaveDeviceSystem, else the
/// chooser's (InstallDeviceBackends of audio/DeviceBackends.h: the sound server when it
/// answers, else PortAudio), else a family without devices. Choosing waits a bounded time;
/// StartDeviceProbe lets the choice run in the background at start-up.
IWaveDeviceSystem& WaveDeviceSystem();
void SetWaveDeviceSystem(IWaveDeviceSystem* system);
void StartDeviceProbe();

/// What a chooser found, and the line to say once when it fell back to another family.
struct DeviceSystemChoice {
    std::unique_ptr<IWaveDeviceSystem> system;
    std::string notice;
};
using DeviceSystemChooser = DeviceSystemChoice (*)();
/// Sets how the process-wide family is chosen (before the first choice).
void SetDeviceSystemChooser(DeviceSystemChooser chooser);
/// Once, after the process-wide choice fell back to PortAudio because no sound server
/// answered: "no sound server answered at <address>; using PortAudio". Empty otherwise.
std::string TakeDeviceFallbackNotice();

/// Where the user picks another device, as the failure texts of the devices say it: "in the
/// preferences (Wave page)" unless the program sets its own (the command-line tool names
/// velar devices).
void SetDeviceChoiceAdvice(std::string advice);
std::string DeviceChoiceAdvice();

} // namespace velar
