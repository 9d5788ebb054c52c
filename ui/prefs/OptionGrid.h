/*
 * Keeps pointers to the Grid page's controls and hands them out through plain getters. The base
 * class drives the two overrides: Activate calls OnInitPage once, on the first showing, and Apply
 * calls OnApply only when the page was shown and has changed since the last Apply.
 */
#pragma once
#include "ui/prefs/OptionPage.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;

namespace velar {

/// The "Grid" page: the grid's type and location, the spacing of its lines and which of its
/// parts the views show.
class COptionGrid : public COptionPage {
    Q_OBJECT
public:
    COptionGrid();

    QRadioButton* LineButton() const { return m_line; }
    QRadioButton* CrossButton() const { return m_cross; }
    QRadioButton* AboveButton() const { return m_above; }
    QRadioButton* BelowButton() const { return m_below; }
    QSlider* WidthSlider() const { return m_width; }
    QSlider* HeightSlider() const { return m_height; }
    QLabel* WidthLabel() const { return m_widthLabel; }
    QLabel* HeightLabel() const { return m_heightLabel; }
    QCheckBox* WidthGridBox() const { return m_widthGrid; }
    QCheckBox* HeightGridBox() const { return m_heightGrid; }
    QCheckBox* PresentLocationBox() const { return m_present; }

protected:
    void OnInitPage() override;
    bool OnApply() override;

private:
    // None of these pointers has a default initialiser, so the getters are usable only after the
    // constructor has set them.
    QRadioButton* m_line;
    QRadioButton* m_cross;
    QRadioButton* m_above;
    QRadioButton* m_below;
    QSlider* m_width;
    QSlider* m_height;
    QLabel* m_widthLabel;
    QLabel* m_heightLabel;
    QCheckBox* m_widthGrid;
    QCheckBox* m_heightGrid;
    QCheckBox* m_present;
};

} // namespace velar
