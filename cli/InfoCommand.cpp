// velar info FILE...: what sound files hold, from their headers and marker chunks alone; one
// field per line for scripts (-r -c -b -s -D -e -t), or JSON.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <vector>

#include "base/TextFormat.h"
#include "cli/Command.h"
#include "cli/SoundFiles.h"
#include "document/SoundFileFacts.h"
#include "wave/SoundFileInfo.h"

namespace velar::cli {
namespace {

// The seven one-field switches can be combined. json outranks them, because PrintInfo tests it
// first: -r with --json gives the full JSON object, not the bare rate.
struct InfoOptions {
    std::vector<std::string> files;
    bool rate = false, channels = false, bits = false, frames = false, duration = false, encoding = false, type = false;
    bool json = false;
};

std::string ChannelText(int channels)
{
    return channels == 1 ? "Mono" : channels == 2 ? "Stereo" : Format("%d channels", channels);
}

std::string Json(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative; without the cast it would
        // count as below 0x20 and be escaped as a control character.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (u < 0x20)
            out += Format("\\u%04x", u);
        else
            out += c;
    }
    return out + "\"";
}

void PrintText(const std::string& path, const SoundFileInfo& info)
{
    std::printf("File:       %s\n", path.c_str());
    std::printf("Format:     %s, %s Hz, %d-bit, %s\n", info.formatName.c_str(), GroupedNumber(info.rate).c_str(), info.bits,
                ChannelText(info.channels).c_str());
    std::printf("Encoding:   %s %s\n", info.encodingName.c_str(), info.container.c_str());
    if (!info.notice.empty()) std::printf("Opens as:   %s\n", info.notice.c_str());
    std::printf("Frames:     %lld\n", static_cast<long long>(info.frames));
    // As sox warns of a premature end: the length shown is the header's, not what is there.
    if (info.cutShort) std::printf("Cut short:  %s\n", CutShortText(info).c_str());
    std::printf("Duration:   %s\n", TimeText(info.Duration()).c_str());
    std::printf("Data size:  %s bytes\n", GroupedNumber(static_cast<long long>(info.dataBytes)).c_str());
    if (!info.annotation.empty()) std::printf("Annotation: %s\n", info.annotation.c_str());
    if (!info.chunks.empty()) {
        std::string list;
        // The separator goes before an item and is left out while the list is still empty, so
        // there is no trailing comma to remove.
        for (const auto& c : info.chunks) list += (list.empty() ? "" : ", ") + Format("%s (%llu bytes)", c.id.c_str(), static_cast<unsigned long long>(c.bytes));
        std::printf("Chunks:     %s\n", list.c_str());
    }
    std::printf("Markers:    %zu\n", info.markers.size());
    for (const auto& m : info.markers)
        std::printf("  #%u  position %u  length %u  \"%s\"\n", m.number, m.position, m.regionLength, m.text.c_str());
}

// Builds one object by hand. Free text goes through Json, numbers through Format. Empty texts such
// as opensAs or refusal are written as "" and not dropped, so a script finds the same keys for
// each file.
std::string JsonOf(const std::string& path, const SoundFileInfo& info)
{
    std::string markers, chunks;
    for (const auto& m : info.markers)
        markers += (markers.empty() ? "" : ", ") + Format("{\"number\": %u, \"frame\": %u, \"length\": %u, \"label\": ", m.number, m.position, m.regionLength) +
                   Json(m.text) + "}";
    for (const auto& c : info.chunks)
        chunks += (chunks.empty() ? "" : ", ") + Format("{\"id\": %s, \"bytes\": %llu}", Json(c.id).c_str(), static_cast<unsigned long long>(c.bytes));
    // framesPresent equals frames unless the file is cut short. A header that promises 1000 frames
    // with 600 there gives "frames": 1000 and "framesPresent": 600.
    return "{\"file\": " + Json(path) + ", \"container\": " + Json(info.container) + ", \"format\": " + Json(info.formatName) +
           ", \"encoding\": " + Json(info.encodingName) + Format(", \"rate\": %u, \"channels\": %d, \"bits\": %d, \"frames\": %lld, \"duration\": %.6f",
                                                                info.rate, info.channels, info.bits, static_cast<long long>(info.frames), info.Duration()) +
           Format(", \"cutShort\": %s, \"framesPresent\": %lld", info.cutShort ? "true" : "false",
                  static_cast<long long>(info.cutShort ? info.framesPresent : info.frames)) +
           ", \"opensAs\": " + Json(info.notice) + ", \"refusal\": " + Json(info.refusal) + ", \"markers\": [" + markers + "], \"chunks\": [" + chunks + "]}";
}

// The order of the lines is fixed here, not by the command line: -D -r still prints the rate first
// and the duration second.
void PrintFields(const InfoOptions& o, const SoundFileInfo& info)
{
    if (o.rate) std::printf("%u\n", info.rate);
    if (o.channels) std::printf("%d\n", info.channels);
    if (o.bits) std::printf("%d\n", info.bits);
    if (o.frames) std::printf("%lld\n", static_cast<long long>(info.frames));
    if (o.duration) std::printf("%.6f\n", info.Duration());
    if (o.encoding) std::printf("%s\n", info.encodingName.c_str());
    if (o.type) std::printf("%s\n", info.container.c_str());
}

// Looks at the files in the order given. Text and single fields are printed as each file is read;
// JSON objects are collected, since they share one array. Failures among several files are
// counted, and the throw at the end sets the status.
void PrintInfo(const InfoOptions& o)
{
    const bool fields = o.rate || o.channels || o.bits || o.frames || o.duration || o.encoding || o.type;
    std::vector<std::string> json;
    int failures = 0;
    for (size_t i = 0; i < o.files.size(); ++i) {
        const std::string& path = o.files[i];
        // A fresh record for each file keeps markers, chunks and notices of the previous one from
        // showing up in the next.
        SoundFileInfo info;
        try {
            ReadInfoOrFail(path, info);
        } catch (const CommandFailure& e) {
            // A lone file's failure goes on unchanged, with its own text and status, and no JSON
            // array is printed. Among several files, the failing one is reported here and is
            // simply absent from the array.
            if (o.files.size() == 1) throw;
            // Every file is looked at; the status says whether all could be.
            std::fprintf(stderr, "velar: %s\n", e.what());
            ++failures;
            continue;
        }
        if (o.json)
            json.push_back(JsonOf(path, info));
        else if (fields)
            PrintFields(o, info);
        else {
            if (i > 0) std::printf("\n");
            PrintText(path, info);
        }
        // Standard output is buffered and the refusal below goes to standard error; flushing first
        // keeps a file's facts ahead of its refusal when both end up in the same place.
        std::fflush(stdout);
        // A refusal comes with headers that could be read, so the facts are already out when it
        // counts as a failure. With --json a lone file must not throw here, or its object, which
        // carries the refusal, would be lost before the array is printed.
        if (!info.refusal.empty() && o.files.size() == 1 && !o.json) throw CommandFailure(path + ": " + info.refusal);
        if (!info.refusal.empty()) {
            std::fprintf(stderr, "velar: %s: %s\n", path.c_str(), info.refusal.c_str());
            ++failures;
        }
    }
    if (o.json) {
        std::string all;
        // The line break and single space put each object on its own line, lined up behind the
        // opening bracket. With no objects the output is still a valid empty array, [].
        for (const auto& j : json) all += (all.empty() ? "" : ",\n ") + j;
        std::printf("[%s]\n", all.c_str());
    }
    // Comes after the array is printed, so the results that were read are kept: one failure among
    // three gives "1 of 3 files could not be opened". The singular is for a lone refused file
    // under --json.
    if (failures) throw CommandFailure(Format("%d of %zu file%s could not be opened", failures, o.files.size(), o.files.size() == 1 ? "" : "s"));
}

// Initialising this constant is what registers the command, before main uses it; the value itself
// is not read here.
const bool registeredInfoCommand = RegisterCommand([](CLI::App& app) {
    // CLI11 keeps references to these fields and fills them while parsing, after this function has
    // returned, so they need static storage. That is also why the callback needs no capture.
    static InfoOptions o;
    auto* cmd = app.add_subcommand("info", "Show the format, length, markers and kept chunks of sound files, reading only their headers");
    cmd->add_option("files", o.files, Format("Sound files (%s, or - for standard input)", SoundFileExtensionsText(", ").c_str()))->required();
    cmd->add_flag("-r", o.rate, "Only the frames per second, one line per file");
    cmd->add_flag("-c", o.channels, "Only the channels");
    cmd->add_flag("-b", o.bits, "Only the bits per sample, as the file stores them");
    cmd->add_flag("-s", o.frames, "Only the frames (samples per channel)");
    cmd->add_flag("-D", o.duration, "Only the duration in seconds");
    cmd->add_flag("-e", o.encoding, "Only the encoding (\"24-bit PCM\", \"μ-law\")");
    cmd->add_flag("-t", o.type, "Only the file type (WAV, AIFF, AIFC, AU)");
    cmd->add_flag("--json", o.json, "Everything as JSON: an array with one object per file");
    cmd->footer("Examples:\n  velar info take.wav other.aiff\n  velar info -r -D take.wav\n  ffmpeg -i song.flac -f wav - | velar info --json -");
    cmd->callback([] { PrintInfo(o); });
});

} // namespace
} // namespace velar::cli
