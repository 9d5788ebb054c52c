#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings/ProfileFile.h"

namespace velar {

/// Options.ini "__SOUND_PLAY_METER", written by the play meter bar's commands.
inline constexpr IntSetting kPlayingMeterType{"Options.ini", "__SOUND_PLAY_METER", "PLAYING METER TYPE", 0};
inline constexpr IntSetting kShowLabels{"Options.ini", "__SOUND_PLAY_METER", "SHOW LABELS", 0};
/// The stored meter type as the bar takes it: 0 … 3 as they are, anything else 1.
int ReadMeterType();

/// Meter scales.
enum MeterType { kMeter30dB = 0, kMeter60dB = 1, kMeter90dB = 2, kMeterAbsolute = 3 };

/// A rectangle in pixels, right and bottom exclusive.
struct MeterRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const MeterRect&) const = default;
};

/// One tick of the scale: where it sits and the label beside it.
struct MeterTick {
    int x = 0, y = 0; ///< the tick's point on the meter's length (client pixels)
    std::string label;
};

/// Colours as 0xRRGGBB.
inline constexpr uint32_t kMeterBlack = 0x000000;
inline constexpr uint32_t kMeterYellow = 0xFFFF00;

/// What one level meter shows and where it draws it, without any window: the widget keeps
/// one, asks it which strip to repaint when a level arrives and what to paint. Levels are
/// peaks: 0 … 128 for 8-bit sounds, 0 … 32768 for 16-bit sounds (the reference is half of
/// full scale + 1). A meter taller than wide is vertical, else horizontal.
class CLevelMeterModel {
public:
    static constexpr int kPictureWidth = 60;
    static constexpr int kPictureHeight = 300;

    /// 0 → −30 dB floor, 1 → −60, 2 → −90; 3 (absolute) keeps the floor.
    void SetType(int type);
    /// Full scale + 1 (256 or 65536); the reference becomes half of it.
    void SetReference(int fullScalePlusOne) { m_reference = fullScalePlusOne / 2; }
    /// Takes a peak and returns the strip of the meter (client coordinates) whose picture
    /// changed; empty when none did.
    MeterRect SetLevel(int peak, int width, int height);
    void ShowLabels(int labels) { m_labels = labels; }
    void SetBackColor(uint32_t rgb) { m_back = rgb; }
    void SetTickColor(uint32_t rgb) { m_tick = rgb; }

    int GetType() const { return m_type; }
    int GetFloor() const { return m_floor; }
    double GetLevelDb() const { return m_db; }
    int GetValue() const { return m_value; }
    int GetReference() const { return m_reference; }
    int GetLabels() const { return m_labels; }
    uint32_t GetBackColor() const { return m_back; }
    uint32_t GetTickColor() const { return m_tick; }

    /// The client rectangle shrunk by the 1-pixel frame.
    static MeterRect Inner(int width, int height) { return {1, 1, width - 1, height - 1}; }
    static bool IsVertical(int width, int height) { return height - 2 > width - 2; }
    /// The bar as painted now (empty when the level is at or below the floor).
    MeterRect Bar(int width, int height) const;
    /// The part of the bar picture that the bar receives, stretched.
    MeterRect PictureSource(int width, int height) const;
    /// The ten ticks with their labels ("-30 " … "-3 ", or "0%" … "90%").
    std::vector<MeterTick> Ticks(int width, int height) const;

private:
    /// Where the bar ends (a row from the top, or a column) for a dB level or absolute value.
    int BarEnd(double db, int value, int width, int height) const;

    int m_type = kMeterAbsolute;
    int m_floor = -30;
    double m_db = 0.0;
    int m_value = 0;
    int m_reference = 128;
    uint32_t m_back = kMeterBlack;
    uint32_t m_tick = kMeterYellow;
    int m_labels = 1;
};

/// The bar picture: 60 × 300 pixels (0xRRGGBB, rows from the top), a colour scale from green
/// at the bottom through yellow to red at the top, so each colour marks one level.
const std::vector<uint32_t>& MeterBarPicture();

/// Paints a meter as the widget does, apart from the label texts (fonts are the window's):
/// background, sunken frame, bar and tick marks. width × height pixels, 0xRRGGBB, rows from the top.
std::vector<uint32_t> RenderMeter(const CLevelMeterModel& meter, int width, int height);

/// Frame colours of the sunken border.
inline constexpr uint32_t kMeterShadow = 0x808080;
inline constexpr uint32_t kMeterHighlight = 0xFFFFFF;

/// Where the bar's two meters go in its client area: side by side in a tall bar (vertical
/// meters), left above right in a wide one (horizontal meters).
struct PlayMeterLayout {
    MeterRect left, right;
    bool vertical = true;
};
PlayMeterLayout LayoutPlayMeter(int width, int height);

} // namespace velar
