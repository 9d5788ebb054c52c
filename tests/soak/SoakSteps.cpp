// The kinds of step, each applied to the document the way the editor applies it, and to the
// model by the rule it promises.
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/TextFormat.h"
#include "document/EditScope.h"
#include "document/UndoManager.h"
#include "tests/soak/SoakSession.h"
#include "tests/support/SoundCompare.h"
#include "document/WaveClipboard.h"
#include "wave/SoundFile.h"

namespace velar::soak {
namespace {

constexpr int kRates[] = {8000, 11025, 22050, 32000, 44100, 48000};
constexpr int kLongest = 6000; // frames of a fresh sound: many summary blocks, quick checks
constexpr const char* kExtensions[] = {".wav", ".aiff", ".au"};
constexpr uint32_t kSndMagic = 0x2E736E64;

uint32_t Mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    return x ^ (x >> 16);
}

std::string MarkerText(uint32_t n)
{
    switch (n % 4) {
    case 0: return {}; // the default name
    case 1: return "마커 " + std::to_string(n % 100);
    case 2: return Format("take %u", n % 1000);
    default: return std::string(1 + n % 30, static_cast<char>('a' + n % 26));
    }
}

// The file a save writes: AU files written linear, so that they keep every sample (a sound
// from elsewhere would go out as μ-law).
bool SaveAs(CSoundDoc& doc, const std::string& path)
{
    if (SoundFileTypeOf(path) == SoundFileType::Au) doc.Sound().SetAuOrigin(kSndMagic, doc.Sound().GetBitsPerSample() == 16 ? 3 : 2);
    return doc.OnSaveDocument(path);
}

// What a file of that type keeps of the model: WAV files the markers, AIFF files their numbers,
// frames and names, AU files none.
void AfterOpening(Model& model, const std::string& path)
{
    const SoundFileType type = SoundFileTypeOf(path);
    if (type == SoundFileType::Au) model.markers.clear();
    if (type == SoundFileType::Aiff)
        for (ModelMarker& m : model.markers) m.length = 0;
    model.lastMarkerNumber = static_cast<uint32_t>(model.markers.size());
    model.modified = false;
    model.undo = {};
}

void OpenInto(Session& session, const std::string& path)
{
    auto doc = std::make_unique<CSoundDoc>();
    const bool opened = doc->OnOpenDocument(path);
    session.ReplaceDocument(std::move(doc));
    if (!opened) session.Fail("the document did not open " + path + ": " + session.Doc().Sound().GetError());
    AfterOpening(session.State(), path);
}

// --- the steps ---------------------------------------------------------------------------------

// A sound of its own, written as a file and opened as a document.
void FreshSound(Session& session, const Step& step)
{
    Model& model = session.State();
    // The clipboard outlives the documents.
    Model fresh;
    fresh.hasClip = model.hasClip;
    fresh.clip = model.clip;
    model = std::move(fresh);
    ModelSound& m = model.sound;
    m.channels = 1 + static_cast<int>(step.a % 2);
    m.bits = (step.a >> 1) % 2 ? 16 : 8;
    m.rate = kRates[step.b % std::size(kRates)];
    const int frames = static_cast<int>(step.c % (kLongest + 1));
    m.values.resize(static_cast<size_t>(frames) * m.channels);
    uint32_t x = step.d;
    for (int& v : m.values) v = static_cast<int>((x = Mix(x)) % (m.Highest() - m.Lowest() + 1)) + m.Lowest();

    CWaveBuffer file;
    file.Create(m.channels, m.bits, m.rate, frames);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < m.channels; ++c) file.SetSample(c, f, m.values[static_cast<size_t>(f) * m.channels + c]);
    for (uint32_t i = 0; i < step.d % 4; ++i) model.AddMarker(Mix(step.d + i) % (frames + 1), MarkerText(step.d + i), i * 7);
    for (const ModelMarker& mk : model.markers) file.AddMarker(static_cast<int>(mk.frame), mk.text, static_cast<int>(mk.length));
    file.SetAuOrigin(kSndMagic, m.bits == 16 ? 3 : 2);
    const std::string path = session.Folder() + "/fresh" + kExtensions[(step.a >> 2) % 3];
    if (!WriteSoundFile(path, file, true)) return session.Fail("a fresh sound could not be written: " + file.GetError());
    OpenInto(session, path);
}

void SelectRange(Session& session, const Step& step) { session.Select(step.a, step.b); }

// Values as effects hand them back: in range, beyond it, fractional, and not numbers at all.
std::vector<float> Values(const Step& step, size_t count, int lowest, int highest)
{
    std::vector<float> values(count);
    uint32_t x = step.d;
    const float span = static_cast<float>(highest - lowest);
    for (float& v : values) {
        x = Mix(x);
        const float unit = static_cast<float>(x % 100000) / 100000.0f;
        switch ((x >> 20) % 16) {
        case 0: v = std::numeric_limits<float>::quiet_NaN(); break;
        case 1: v = (x & 1) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity(); break;
        case 2: v = (unit - 0.5f) * span * 8.0f; break;
        default: v = static_cast<float>(lowest) + unit * span; break;
        }
    }
    return values;
}

// What an effect does on OK: an undo step, the result written back over the selection.
void EffectWrite(Session& session, const Step& step)
{
    session.Select(step.a, step.b);
    Model& model = session.State();
    ModelSound& m = model.sound;
    const SoakView& view = session.View();
    const int start = view.start == view.end ? 0 : view.start;
    const int end = view.start == view.end ? m.Frames() : view.end;
    const size_t count = static_cast<size_t>(end - start) * m.channels;
    const std::vector<float> values = Values(step, count, m.Lowest(), m.Highest());
    {
        CEditScope scope(session.Doc(), kCopySampleLabel, view.start, view.end);
        session.Doc().WriteFloatPairs(values, false, step.c % 2 ? static_cast<int>(count) : 0, false);
    }
    model.undo.Record(model.State());
    for (size_t i = 0; i < count; ++i)
        m.values[static_cast<size_t>(start) * m.channels + i] = Model::Stored(values[i], m.Lowest(), m.Highest());
    model.modified = true;
}

// A result of the wrong length is refused and leaves no trace, inside an edit (over the
// selection; not even the oldest undo step of a full store goes) or outside one (over the
// whole sound, which then is marked modified whatever was stored).
void RefusedWrite(Session& session, const Step& step)
{
    session.Select(step.a, step.b);
    Model& model = session.State();
    const int channels = model.sound.channels;
    const SoakView& view = session.View();
    const bool insideAnEdit = step.c % 2 != 0;
    const int frames = view.start == view.end || !insideAnEdit ? model.sound.Frames() : view.end - view.start;
    const std::vector<float> values(static_cast<size_t>(frames + 2) * channels, 1.0f);
    const int count = (frames + 1) * channels;
    if (insideAnEdit) {
        CEditScope scope(session.Doc(), kCopySampleLabel, view.start, view.end);
        session.Doc().WriteFloatPairs(values, false, count, false);
        return;
    }
    session.Doc().WriteFloatPairs(values, false, count, false);
    model.modified = true;
}

// The Format page's conversions: no undo step, the sound marked modified.
template <typename Change>
void Convert(Session& session, Change change)
{
    CEditScope scope(session.Doc(), CEditScope::kNoUndoStep, 0, 0);
    change(scope.Sound());
    scope.Edited();
    session.State().modified = true;
}

void ConvertBits(Session& session, const Step&)
{
    const int bits = session.State().sound.bits == 8 ? 16 : 8;
    Convert(session, [bits](CWaveBuffer& s) { s.ConvertBits(bits); });
    session.State().ConvertBits(bits);
}

void ConvertChannels(Session& session, const Step& step)
{
    const int channels = session.State().sound.channels == 1 ? 2 : 1;
    const int mode = static_cast<int>(step.a % 3);
    Convert(session, [channels, mode](CWaveBuffer& s) { s.ConvertChannels(channels, mode); });
    session.State().ConvertChannels(channels, mode);
}

void ChangeRate(Session& session, const Step& step)
{
    // The page takes 2000 … 60000.
    const int rate = step.b % 2 ? kRates[step.a % std::size(kRates)] : 2000 + static_cast<int>(step.a % 58001);
    Convert(session, [rate](CWaveBuffer& s) { s.SetSampleRate(rate); });
    session.State().SetRate(rate);
}

uint32_t SomeMarker(Session& session, uint32_t n)
{
    const auto& markers = session.State().markers;
    // Now and then a number that may name none.
    if (markers.empty() || n % 8 == 0) return n % 12;
    return markers[n % markers.size()].number;
}

void AddMarker(Session& session, const Step& step)
{
    const uint32_t frames = static_cast<uint32_t>(session.State().sound.Frames());
    const uint32_t frame = step.a % (frames + 1), length = step.c % (frames + 1);
    const std::string text = MarkerText(step.b);
    session.Doc().Sound().AddMarker(static_cast<int>(frame), text, static_cast<int>(length));
    session.State().AddMarker(frame, text, length);
}

void MoveMarker(Session& session, const Step& step)
{
    const uint32_t number = SomeMarker(session, step.a);
    const uint32_t frames = static_cast<uint32_t>(session.State().sound.Frames());
    const uint32_t frame = step.b % (frames + 1), length = step.d % 3 ? 0 : step.d % (frames + 1);
    const std::string text = step.c % 3 ? std::string() : MarkerText(step.c);
    session.Doc().Sound().EditMarker(number, static_cast<int>(frame), text, static_cast<int>(length));
    session.State().MoveMarker(number, frame, text, length);
}

void DeleteMarker(Session& session, const Step& step)
{
    const uint32_t number = SomeMarker(session, step.a);
    session.Doc().Sound().RemoveMarker(number);
    session.State().RemoveMarker(number);
}

// The view's Undo and Redo commands.
void Undo(Session& session, const Step&)
{
    CSoundDoc& doc = session.Doc();
    RunUndoCommand(doc.Undo(), doc.Sound(), doc.Switches().keepUndoSteps != 0);
    Model& model = session.State();
    if (const ModelState* shown = model.undo.Undo(model.State())) model.Show(ModelState(*shown));
}

void Redo(Session& session, const Step&)
{
    CSoundDoc& doc = session.Doc();
    RunRedoCommand(doc.Undo(), doc.Switches().keepUndoSteps != 0);
    Model& model = session.State();
    if (const ModelState* shown = model.undo.Redo()) model.Show(ModelState(*shown));
}

// Save in one of the formats; what was written must load back as the model says, and now and
// then the document is that file from then on.
void Save(Session& session, const Step& step)
{
    const std::string path = session.Folder() + "/saved" + kExtensions[step.a % 3];
    if (!SaveAs(session.Doc(), path)) return session.Fail("the save to " + path + " failed");
    session.State().modified = false;
    if (step.b % 2) return OpenInto(session, path);

    CWaveBuffer back;
    if (!ReadSoundFile(path, back)) return session.Fail("a saved file did not load: " + back.GetError());
    const SoundFileType type = SoundFileTypeOf(path);
    const std::string difference = test::SoundDifference(
        session.Doc().Sound(), back,
        {.markers = type != SoundFileType::Au, .markerExtras = type == SoundFileType::Wav, .auOrigin = false, .keptChunks = false});
    if (!difference.empty()) session.Fail("the saved file holds another sound: " + difference);
}

// --- editing through the clipboard, as the view's commands do it --------------------------------

// The selection the commands read; false when it is empty (they then do nothing).
bool Selection(Session& session, const Step& step, int& start, int& end)
{
    session.Select(step.a, step.b);
    start = session.View().start;
    end = session.View().end;
    return start < end;
}

void CopyToModelClip(Model& model, int start, int end)
{
    const ModelSound& m = model.sound;
    model.hasClip = true;
    model.clip = {m.channels, m.bits, m.rate,
                  std::vector<int>(m.values.begin() + static_cast<ptrdiff_t>(start) * m.channels, m.values.begin() + static_cast<ptrdiff_t>(end) * m.channels)};
}

void Copy(Session& session, const Step& step)
{
    int s = 0, e = 0;
    if (!Selection(session, step, s, e)) return;
    if (!CopyRangeToClipboard(session.Doc().Sound(), s, e)) return session.Fail("the copy did not reach the clipboard");
    CopyToModelClip(session.State(), s, e);
}

// Cut and Delete: the selection goes in an undo step of its own ("Source Sample").
void Remove(Session& session, const Step& step, bool toClipboard)
{
    int s = 0, e = 0;
    if (!Selection(session, step, s, e)) return;
    Model& model = session.State();
    if (toClipboard) {
        if (!CopyRangeToClipboard(session.Doc().Sound(), s, e)) return session.Fail("the cut did not reach the clipboard");
        CopyToModelClip(model, s, e);
    }
    {
        CEditScope scope(session.Doc(), kSourceSampleLabel, s, e);
        if (scope.Sound().DeleteRange(s, e)) scope.Edited();
    }
    model.undo.Record(model.State());
    model.Replace(s, e, {});
}

void Cut(Session& session, const Step& step) { Remove(session, step, true); }
void Delete(Session& session, const Step& step) { Remove(session, step, false); }

// What the paste brings: the clip in the sound's rate, bits and channels.
bool PreparedClip(Session& session, const Step& step, ModelSound& clip)
{
    Model& model = session.State();
    session.Questions().mode = static_cast<int>(step.c % 3);
    const bool ready = PrepareClipboardPaste(session.Store(), session.Doc().Sound(), session.Questions());
    if (!model.hasClip) {
        if (ready) session.Fail("an empty clipboard gave something to paste");
        return false;
    }
    if (!ready) {
        session.Fail("the clipboard's wave did not come ready to paste");
        return false;
    }
    clip = model.clip;
    clip.rate = model.sound.rate;
    Model::ConvertBits(clip, model.sound.bits);
    Model::ConvertChannels(clip, model.sound.channels, session.Questions().mode);
    return true;
}

// Paste: the clip replaces the selection in one step, or goes in at the cursor.
void Paste(Session& session, const Step& step)
{
    ModelSound clip;
    if (!PreparedClip(session, step, clip)) return;
    Model& model = session.State();
    int s = 0, e = 0;
    const bool selection = Selection(session, step, s, e);
    const int at = selection ? s : static_cast<int>(step.d % static_cast<uint32_t>(model.sound.Frames() + 1));
    int end = -1;
    {
        CEditScope scope(session.Doc(), kCopySampleLabel, s, e);
        end = selection ? ReplaceWithClipboard(scope.Sound(), session.Store(), s, e, 1) : InsertClipboard(scope.Sound(), session.Store(), at, 0);
        if (end >= 0) scope.Edited();
    }
    if (end < 0) return session.Fail("a paste that fits was refused");
    model.undo.Record(model.State());
    model.Replace(at, selection ? e : at, clip.values);
}

// Mix: the clip added in from the selection (or the cursor) with the dialog's constant gains.
void Mix(Session& session, const Step& step)
{
    ModelSound clip;
    if (!PreparedClip(session, step, clip)) return;
    Model& model = session.State();
    constexpr double kGains[] = {0.0, 0.25, 0.5, 0.7, 1.0, 1.5, 2.0};
    const double clipGain = kGains[step.d % std::size(kGains)], soundGain = kGains[(step.d >> 8) % std::size(kGains)];
    int s = 0, e = 0;
    const bool selection = Selection(session, step, s, e);
    const int start = selection ? s : static_cast<int>((step.d >> 16) % static_cast<uint32_t>(model.sound.Frames() + 1));
    const int length = selection ? e - s : 0;
    bool mixed = false;
    // As the view's command: a sound without frames is refused before the edit opens.
    if (session.Doc().Sound().GetFrameCount() > 0) {
        CEditScope scope(session.Doc(), kCopySampleLabel, s, e);
        mixed = MixClipboard(scope.Sound(), session.Store(), clipGain, soundGain, start, length);
        if (mixed) scope.Edited();
    }
    const ModelState before = model.State();
    std::swap(model.clip, clip); // the model mixes the prepared clip
    const bool modelled = model.Mix(start, length != 0 ? length : model.clip.Frames(), clipGain, soundGain);
    std::swap(model.clip, clip);
    if (modelled != mixed) return session.Fail(mixed ? "a mix the model refuses went through" : "a mix the model takes was refused");
    if (mixed) model.undo.Record(before);
}

} // namespace

const std::vector<StepKind>& StepKinds()
{
    // The first kind starts every run.
    static const std::vector<StepKind> kinds = {
        {"sound", 2, FreshSound},
        {"select", 4, SelectRange},
        {"write", 20, EffectWrite},
        {"refused", 3, RefusedWrite},
        {"bits", 4, ConvertBits},
        {"channels", 4, ConvertChannels},
        {"rate", 3, ChangeRate},
        {"marker-add", 8, AddMarker},
        {"marker-move", 6, MoveMarker},
        {"marker-delete", 5, DeleteMarker},
        {"undo", 14, Undo},
        {"redo", 9, Redo},
        {"save", 5, Save},
        {"copy", 5, Copy},
        {"cut", 4, Cut},
        {"delete", 4, Delete},
        {"paste", 7, Paste},
        {"mix", 4, Mix},
        {"effect", 6, ApplyAnEffect},
    };
    return kinds;
}

} // namespace velar::soak
