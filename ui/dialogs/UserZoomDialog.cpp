/*
 * Gathers the sound's size and the visible part of a view into plain facts, lets the user edit a
 * zoom in one of three groups, and turns the entry into a choice the caller reads after the dialog
 * closes. The dialog works on the copied facts alone and does not touch the view. ChooseGroup
 * records the active group, the spin handlers write rounded values into the text fields, and
 * accept parses just the active group's fields. Both range groups end up as frames, so the caller
 * handles one kind of range.
 */
#include "ui/dialogs/UserZoomDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/view/SoundView.h"
#include "ui/dialogs/UpDownControl.h"

namespace velar {
namespace {

// The upper bounds handed to the field readers in accept. The sample limit fits in an int, so the
// later casts of start and end keep their value.
constexpr long long kMaxSample = 2000000000;
constexpr double kMaxStartSeconds = 1000000;
constexpr double kMaxEndSeconds = 100000000;
// Frames per arrow click; the sample spins count in these units, so position 12 stands for frame
// 12000.
constexpr int kSampleSpinStep = 1000;

QString Text(const std::string& s) { return QString::fromStdString(s); }

QLineEdit* Field(const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

} // namespace

UserZoomFacts UserZoomFacts::Of(const CSoundView& view)
{
    const CDocSound& sound = view.GetDocument().Sound();
    const CViewGeometry& g = view.Geometry();
    UserZoomFacts f;
    f.frames = sound.GetFrameCount();
    f.duration = sound.GetDuration();
    f.avgBytesPerSec = sound.GetAvgBytesPerSec();
    f.dataSize = sound.GetDataSize();
    // At least 1, so a view that has no area yet does not divide by zero. A time range of 5000
    // over 500 columns gives a zoom of 1000.
    const float w = static_cast<float>(std::max(1, view.WaveWidth()));
    const float h = static_cast<float>(std::max(1, view.WaveHeight()));
    f.timeZoom = static_cast<float>(g.time.range) / w * 100.0f;
    f.levelZoom = static_cast<float>(g.level.range) / h * 100.0f;
    f.leftFrame = view.FrameOfColumn(0);
    // The column just past the last one, so the visible part ends where the wave area does.
    f.rightFrame = view.FrameOfColumn(view.WaveWidth());
    const double fps = sound.GetSamplesPerSec();
    // Without a sample rate both times stay 0 instead of dividing by zero.
    f.leftSeconds = fps > 0 ? f.leftFrame / fps : 0;
    f.rightSeconds = fps > 0 ? f.rightFrame / fps : 0;
    return f;
}

const QStringList& CUserZoomDlg::PercentList()
{
    static const QStringList list = {"100 %",  "200 %",  "250 %",  "300 %",  "400 %",  "500 %",  "600 %", "700 %",
                                     "800 %",  "900 %",  "1000 %", "2000 %", "3000 %", "4000 %", "5000 %"};
    return list;
}

bool CUserZoomDlg::ReadPercent(const QString& text, double& percent)
{
    // Trimming comes first, since a leading blank would otherwise be found at index 0 and leave no
    // number. "250 %" is cut to "250" and "12.5%" to "12.5"; text with neither mark is parsed
    // whole.
    QString number = text.trimmed();
    const int cut = number.indexOf(QRegularExpression(QStringLiteral("[ %]")));
    if (cut >= 0) number.truncate(cut);
    return DialogFields::ParseNumber(number, percent);
}

CUserZoomDlg::CUserZoomDlg(const UserZoomFacts& facts, QWidget* parent) : QDialog(parent), m_facts(facts)
{
    setObjectName(QStringLiteral("UserDefinedZoom"));
    setWindowTitle(QStringLiteral("User Defined Zoom"));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    auto* count = new QLabel(Text(Format("%d Samples", facts.frames)), this);
    count->setObjectName(QStringLiteral("SampleCount"));
    auto* length = new QLabel(Text(Format("%.4f Sec", facts.duration)), this);
    length->setObjectName(QStringLiteral("Duration"));
    header->addWidget(count);
    header->addStretch();
    header->addWidget(length);
    layout->addLayout(header);

    auto* radios = new QButtonGroup(this);
    const char* names[3] = {"Percent", "Sample", "Time"};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        m_groups[i] = new QRadioButton(QString::fromLatin1(names[i]), this);
        m_groups[i]->setObjectName(QString::fromLatin1(names[i]));
        // The button id is the group number, which ChooseGroup casts to the Group enum, so the
        // order of names must match that enum.
        radios->addButton(m_groups[i], i);
    }

    m_level = new QComboBox(this);
    m_time = new QComboBox(this);
    m_level->setObjectName(QStringLiteral("ZoomLevel"));
    m_time->setObjectName(QStringLiteral("ZoomTime"));
    for (QComboBox* box : {m_level, m_time}) {
        box->setEditable(true);
        box->addItems(PercentList());
    }
    // Set after the items are added: the first item added to an empty box becomes current and
    // would replace the text. The current zoom need not be one of the listed percentages.
    m_level->setEditText(Text(Format("%.3f %%", facts.levelZoom)));
    m_time->setEditText(Text(Format("%.3f %%", facts.timeZoom)));

    m_startSample = Field("StartSample", this);
    m_endSample = Field("EndSample", this);
    m_startTime = Field("StartTime", this);
    m_endTime = Field("EndTime", this);
    m_startSample->setText(QString::number(facts.leftFrame));
    m_endSample->setText(QString::number(facts.rightFrame));
    m_startTime->setText(Text(Format("%.3f", facts.leftSeconds)));
    m_endTime->setText(Text(Format("%.3f", facts.rightSeconds)));
    const char* spinNames[4] = {"StartSampleSpin", "EndSampleSpin", "StartTimeSpin", "EndTimeSpin"};
    // Samples first, then times, in the same order as spinNames; the loop tells the two kinds
    // apart by i < 2.
    QLineEdit* fields[4] = {m_startSample, m_endSample, m_startTime, m_endTime};
    for (int i = 0; i < 4; ++i) {
        m_spins[i] = new CUpDownControl(QString::fromLatin1(spinNames[i]), this);
        QLineEdit* field = fields[i];
        if (i < 2) {
            // One step past the whole thousands, so the last click can reach the end of the sound.
            // With 44100 frames the range is 0 to 45, and position 45 gives 45000, which
            // SampleSpun cuts to 44100.
            m_spins[i]->SetRange(0, facts.frames / kSampleSpinStep + 1);
            m_spins[i]->SetPosition((i == 0 ? facts.leftFrame : facts.rightFrame) / kSampleSpinStep);
            connect(m_spins[i], &CUpDownControl::stepped, this, [this, field](int, int pos) { SampleSpun(field, pos); });
        } else {
            // The same extra step in whole seconds: a sound of 2.5 s gets the range 0 to 3, and
            // position 3 is shown as 2.500.
            m_spins[i]->SetRange(0, static_cast<int>(facts.duration) + 1);
            m_spins[i]->SetPosition(static_cast<int>(i == 2 ? facts.leftSeconds : facts.rightSeconds));
            connect(m_spins[i], &CUpDownControl::stepped, this, [this, field](int, int pos) { SecondSpun(field, pos); });
        }
    }

    auto row = [&](int r, const char* label, QWidget* field, QWidget* spin) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), r, 1);
        grid->addWidget(field, r, 2);
        if (spin) grid->addWidget(spin, r, 3);
    };
    grid->addWidget(m_groups[0], 0, 0);
    row(0, "Zoom Level(%)", m_level, nullptr);
    row(1, "Zoom Time(%)", m_time, nullptr);
    grid->addWidget(m_groups[1], 2, 0);
    row(2, "Start Sample", m_startSample, m_spins[0]);
    row(3, "End Sample", m_endSample, m_spins[1]);
    grid->addWidget(m_groups[2], 4, 0);
    row(4, "Start Time(Sec)", m_startTime, m_spins[2]);
    row(5, "End Time(Sec)", m_endTime, m_spins[3]);
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CUserZoomDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(radios, &QButtonGroup::idClicked, this, &CUserZoomDlg::ChooseGroup);
    m_groups[0]->setChecked(true);
    // idClicked comes from user clicks and not from setChecked, so the first enabling of the
    // fields is done by hand.
    ChooseGroup(0);
}

void CUserZoomDlg::ChooseGroup(int group)
{
    // Only the group is stored here; accept reads the values from the widgets.
    m_choice.group = static_cast<UserZoomChoice::Group>(group);
    m_level->setEnabled(group == 0);
    m_time->setEnabled(group == 0);
    for (QWidget* w : {static_cast<QWidget*>(m_startSample), static_cast<QWidget*>(m_endSample), static_cast<QWidget*>(m_spins[0]),
                       static_cast<QWidget*>(m_spins[1])})
        w->setEnabled(group == 1);
    for (QWidget* w : {static_cast<QWidget*>(m_startTime), static_cast<QWidget*>(m_endTime), static_cast<QWidget*>(m_spins[2]),
                       static_cast<QWidget*>(m_spins[3])})
        w->setEnabled(group == 2);
}

void CUserZoomDlg::SampleSpun(QLineEdit* field, int position)
{
    // Widened before the multiplication so the product cannot overflow an int.
    const long long value = std::clamp<long long>(static_cast<long long>(position) * kSampleSpinStep, 0, m_facts.frames);
    field->setText(QString::number(value));
}

void CUserZoomDlg::SecondSpun(QLineEdit* field, int position)
{
    const double value = std::clamp<double>(position, 0, m_facts.duration);
    field->setText(Text(Format("%.3f", value)));
}

void CUserZoomDlg::accept()
{
    // Built apart from m_choice, so an early return leaves the stored choice as it was and the
    // dialog open.
    UserZoomChoice choice;
    choice.group = m_choice.group;
    if (choice.group == UserZoomChoice::Percent) {
        double time = 0, level = 0;
        // A box that does not hold a number leaves its percentage at 0, which means that axis
        // stays; the dialog still closes.
        if (ReadPercent(m_time->currentText(), time)) choice.timePercent = time;
        if (ReadPercent(m_level->currentText(), level)) choice.levelPercent = level;
    } else if (choice.group == UserZoomChoice::Samples) {
        long long start = 0, end = 0;
        if (!DialogFields::ReadInt(m_startSample, 0, kMaxSample, start, this)) return;
        if (!DialogFields::ReadInt(m_endSample, 0, kMaxSample, end, this)) return;
        // An empty or reversed range, or one past the end, is not refused: both frames stay 0,
        // HasRange is false and the dialog closes. A start and end of 500 each is such a case.
        if (start < end && end > 0 && start >= 0 && end <= m_facts.frames) {
            choice.startFrame = static_cast<int>(start);
            choice.endFrame = static_cast<int>(end);
        }
    } else {
        double start = 0, end = 0;
        if (!DialogFields::ReadNumber(m_startTime, 0, kMaxStartSeconds, start, this)) return;
        if (!DialogFields::ReadNumber(m_endTime, 0, kMaxEndSeconds, end, this)) return;
        // The test of dataSize also guards the division in frameOf.
        if (start < end && end > 0 && start >= 0 && m_facts.dataSize > 0) {
            // Seconds become frames through bytes, as the device positions do.
            auto frameOf = [this](double seconds) {
                // Past the data is the end: the product then cannot overflow.
                const auto bytes = static_cast<int64_t>(std::min<double>(std::trunc(m_facts.avgBytesPerSec * seconds), m_facts.dataSize));
                // Multiplying first keeps the precision, and two factors below 2^31 fit in 64
                // bits. At 176400 bytes per second, 1.5 s is 264600 bytes; in a sound of 441000
                // bytes and 110250 frames that is frame 66150.
                return static_cast<int>(bytes * m_facts.frames / m_facts.dataSize);
            };
            choice.startFrame = frameOf(start);
            // An end beyond the data becomes the last frame boundary. If the start lies there too,
            // both are equal and HasRange is false.
            choice.endFrame = frameOf(end);
        }
    }
    m_choice = choice;
    QDialog::accept();
}

} // namespace velar
