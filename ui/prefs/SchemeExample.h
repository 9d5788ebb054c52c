#pragma once
#include <QWidget>

#include "settings/ColorScheme.h"

namespace velar {

/// The Display page's example: a miniature wave area in the page's colours, with a level
/// ruler along its right 20 pixels, a time ruler along its bottom 20 pixels, a selection
/// band over the middle half, the centre line, the end line and two periods of a sine.
class CSchemeExample : public QWidget {
    Q_OBJECT
public:
    explicit CSchemeExample(QWidget* parent = nullptr);
    void SetColors(const CColorScheme& colors);
    const CColorScheme& Colors() const { return m_colors; }

    static constexpr int kRuler = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CColorScheme m_colors;
};

} // namespace velar
