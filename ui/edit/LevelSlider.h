#pragma once
#include <QWidget>

class QLabel;
class QSlider;

namespace velar {

struct MixLevelScale;

/// One level of the Mix and Crossfade dialogs: a vertical slider on a level scale (the top is
/// position 0, the loudest) with its value text below it.
class CLevelSlider : public QWidget {
    Q_OBJECT
public:
    /// name: the slider's object name; its value text is name + "Text".
    CLevelSlider(const QString& title, const QString& name, const MixLevelScale& scale, QWidget* parent = nullptr);

    int Position() const;
    void SetPosition(int pos);
    /// The gain the position stands for (percentage × 0.01).
    double Gain() const;
    QSlider* Slider() const { return m_slider; }
    QString ValueText() const;

private:
    void ShowValue();

    const MixLevelScale& m_scale;
    QSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
};

} // namespace velar
