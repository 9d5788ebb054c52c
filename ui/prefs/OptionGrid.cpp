/*
 * Lets the user set the grid's type, location, spacing and visible items. The widgets themselves
 * hold the edited state: OnInitPage fills them from the settings, user changes call SetChanged,
 * and OnApply reads them back, stores them in one call and then refreshes the documents. The
 * constructor's slider positions are placeholders until OnInitPage runs.
 */
#include "ui/prefs/OptionGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "settings/ViewSettings.h"

namespace velar {
namespace {

QRadioButton* Radio(const char* text, const char* name, QWidget* parent)
{
    auto* b = new QRadioButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QCheckBox* Check(const char* text, const char* name, QWidget* parent)
{
    auto* b = new QCheckBox(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QSlider* Slider(const char* name, int low, int high, int page, int position, QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    // The range must be set before the value, because setValue clamps to the current range. A new
    // slider spans 0 to 99, so a position of 1000 would end up as 99.
    s->setRange(low, high);
    s->setPageStep(page);
    s->setValue(position);
    return s;
}

// A pair of radio buttons in a group of its own, so the two choices do not exclude each other.
QGroupBox* Pair(const QString& title, QRadioButton* a, QRadioButton* b, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    // Radio buttons exclude those with the same parent. They were created on the page, so moving
    // them into the box is what separates this pair from the other one.
    a->setParent(box);
    b->setParent(box);
    layout->addWidget(a);
    layout->addWidget(b);
    return box;
}

} // namespace

COptionGrid::COptionGrid() : COptionPage(QStringLiteral("Grid"))
{
    setObjectName(QStringLiteral("OptionGrid"));
    m_line = Radio("&Line", "LineButton", this);
    m_cross = Radio("&Cross", "CrossButton", this);
    m_above = Radio("Waveform &Above", "AboveButton", this);
    m_below = Radio("Waveform &Below", "BelowButton", this);
    m_width = Slider("WidthSlider", 100, 10000, 100, 1000, this);
    m_height = Slider("HeightSlider", 0, 100, 10, 50, this);
    // Both labels stay empty until OnInitPage, since the sliders get their first position before
    // the signals are connected.
    m_widthLabel = new QLabel(this);
    m_widthLabel->setObjectName(QStringLiteral("WidthLabel"));
    m_heightLabel = new QLabel(this);
    m_heightLabel->setObjectName(QStringLiteral("HeightLabel"));
    m_widthGrid = Check("Grid &Width", "WidthGridBox", this);
    m_heightGrid = Check("Grid &Hight", "HeightGridBox", this);
    m_present = Check("&Present Location", "PresentLocationBox", this);

    auto* spacing = new QGroupBox(QStringLiteral("Grid Spacing"), this);
    auto* grid = new QGridLayout(spacing);
    grid->addWidget(new QLabel(QStringLiteral("Width"), spacing), 0, 0);
    grid->addWidget(m_width, 0, 1);
    grid->addWidget(m_widthLabel, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Height"), spacing), 1, 0);
    grid->addWidget(m_height, 1, 1);
    grid->addWidget(m_heightLabel, 1, 2);
    // The slider column takes the spare width, and the fixed minimum on the label column keeps the
    // sliders from resizing as the numbers grow, say from 100 to 10000.
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 130);
    auto* items = new QGroupBox(QStringLiteral("Display Items"), this);
    auto* itemLayout = new QVBoxLayout(items);
    for (QCheckBox* b : {m_widthGrid, m_heightGrid, m_present}) {
        b->setParent(items);
        itemLayout->addWidget(b);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(Pair(QStringLiteral("Grid Type"), m_line, m_cross, this));
    top->addWidget(Pair(QStringLiteral("Grid Location"), m_above, m_below, this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(spacing);
    layout->addWidget(items);
    layout->addStretch(1);

    // Each slider step rewrites the label at once and marks the page as changed; the setting
    // itself waits for OnApply.
    connect(m_width, &QSlider::valueChanged, this, [this](int v) {
        m_widthLabel->setText(QStringLiteral("%1 Milisecond").arg(v));
        SetChanged();
    });
    connect(m_height, &QSlider::valueChanged, this, [this](int v) {
        m_heightLabel->setText(QStringLiteral("%1 %").arg(v));
        SetChanged();
    });
    // The list type is spelled out because it mixes radio buttons and check boxes, whose common
    // base the compiler would not deduce. The clicked signal ignores setChecked, so filling the
    // page does not mark it as changed.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{m_line, m_cross, m_above, m_below, m_widthGrid, m_heightGrid, m_present})
        connect(b, &QAbstractButton::clicked, this, [this] { SetChanged(); });
}

void COptionGrid::OnInitPage()
{
    // Setting the sliders would otherwise call SetChanged on a page nobody has touched. The
    // blocked signals also skip the label updates, so the labels are written by hand below. For
    // type and location only the value 1 picks the second button; any other value picks the first.
    const QSignalBlocker blockWidth(m_width), blockHeight(m_height);
    (kGridType.Read() == 1 ? m_cross : m_line)->setChecked(true);
    (kGridLocation.Read() == 1 ? m_below : m_above)->setChecked(true);
    const int width = kGridWidthSpacing.Read(), height = kGridHeightSpacing.Read();
    m_width->setValue(width);
    m_widthLabel->setText(QStringLiteral("%1 Miliseconds").arg(width));
    m_height->setValue(height);
    m_heightLabel->setText(QStringLiteral("%1 %").arg(height));
    m_widthGrid->setChecked(kWidthGrid.Read() != 0);
    m_heightGrid->setChecked(kHeightGrid.Read() != 0);
    m_present->setChecked(kPresentLocation.Read() != 0);
}

bool COptionGrid::OnApply()
{
    // One button of each pair is enough to read, as the other is its opposite: Cross checked gives
    // 1, Line gives 0. The sliders limit what is stored to 100 to 10000 for the width and 0 to 100
    // for the height.
    WriteIntSettings({{&kGridType, m_cross->isChecked() ? 1 : 0},
                      {&kGridLocation, m_below->isChecked() ? 1 : 0},
                      {&kGridWidthSpacing, m_width->value()},
                      {&kGridHeightSpacing, m_height->value()},
                      {&kWidthGrid, m_widthGrid->isChecked() ? 1 : 0},
                      {&kHeightGrid, m_heightGrid->isChecked() ? 1 : 0},
                      {&kPresentLocation, m_present->isChecked() ? 1 : 0}});
    // Comes after the write, so the new values are already handed over when the documents are
    // refreshed.
    ApplyToDocuments();
    return true;
}

} // namespace velar
