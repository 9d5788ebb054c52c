/*
 * Edits the start and end of a sound view's selection and writes them to the view when the user
 * accepts; Cancel leaves the selection alone. The range is kept in frames in m_nStart and m_nEnd,
 * and the text fields just display it in the chosen format. Typing, the arrows and the snap
 * buttons change these frames where the result is acceptable and then call ShowTexts. The frame
 * count and the rate are read once, in the constructor, and the later checks rely on them.
 */
#include "ui/dialogs/SelectionDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/view/SoundView.h"
#include "ui/view/StatusTexts.h"
#include "ui/dialogs/UpDownControl.h"

namespace velar {
namespace {

QLineEdit* Field(int id, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("edit%1").arg(id));
    return field;
}

} // namespace

CSelectionDlg::CSelectionDlg(CSoundView& view, QWidget* parent) : QDialog(parent), m_view(view)
{
    setObjectName(QStringLiteral("SelectionDialog"));
    setWindowTitle(QStringLiteral("선택"));
    const CDocSound& sound = view.GetDocument().Sound();
    m_nFrames = sound.GetFrameCount();
    m_dFps = sound.GetSamplesPerSec();
    m_nStart = view.GetSelStart();
    m_nEnd = view.GetSelEnd();
    // Without a selection the whole sound is offered: start and end both at 500 in a sound of
    // 44100 frames become 0 and 44100.
    if (m_nStart == m_nEnd) {
        m_nStart = 0;
        m_nEnd = m_nFrames;
    }

    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("combo1028"));
    m_format->addItems({QStringLiteral("Sample"), QStringLiteral("Second"), QStringLiteral("Time")});
    m_startText = Field(1187, this);
    m_endText = Field(1021, this);
    m_lengthText = Field(1011, this);
    m_lengthText->setReadOnly(true);
    m_startSpin = new CUpDownControl(QStringLiteral("spin1188"), this);
    m_endSpin = new CUpDownControl(QStringLiteral("spin1190"), this);
    // The controls only serve as steps up and down.
    for (CUpDownControl* spin : {m_startSpin, m_endSpin}) {
        // Zero in the middle leaves room for one step either way. The handlers put the control
        // back to 0 after a step, since at 1 or -1 it would have no room for another in that
        // direction.
        spin->SetRange(-1, 1);
        spin->SetPosition(0);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("입력 포맷"), this), 0, 0);
    grid->addWidget(m_format, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("시작"), this), 1, 0);
    grid->addWidget(m_startText, 1, 1);
    grid->addWidget(m_startSpin, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("끝"), this), 2, 0);
    grid->addWidget(m_endText, 2, 1);
    grid->addWidget(m_endSpin, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("길이"), this), 3, 0);
    grid->addWidget(m_lengthText, 3, 1);

    auto* tools = new QHBoxLayout;
    QPushButton* play = DialogFields::Button(QStringLiteral("재생"), 1005, this);
    QPushButton* zero = DialogFields::Button(QStringLiteral("Snap Zero"), 1006, this);
    QPushButton* time = DialogFields::Button(QStringLiteral("Snap Time"), 1007, this);
    tools->addWidget(play);
    tools->addWidget(zero);
    tools->addWidget(time);
    auto* buttons = new QHBoxLayout;
    QPushButton* help = DialogFields::Button(QStringLiteral("도움말"), 3, this);
    QPushButton* ok = DialogFields::Button(QStringLiteral("확인"), 1, this);
    QPushButton* cancel = DialogFields::Button(QStringLiteral("취소"), 2, this);
    // Buttons from DialogFields::Button are not auto-default, so Enter needs an explicit default
    // button.
    ok->setDefault(true);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(tools);
    layout->addLayout(buttons);

    connect(m_format, &QComboBox::currentIndexChanged, this, &CSelectionDlg::SetFormat);
    connect(m_startSpin, &CUpDownControl::stepped, this, [this](int delta, int) {
        m_startSpin->SetPosition(0);
        StepStart(delta);
    });
    connect(m_endSpin, &CUpDownControl::stepped, this, [this](int delta, int) {
        m_endSpin->SetPosition(0);
        StepEnd(delta);
    });
    // editingFinished comes with Enter or when the field loses the focus, so a half-typed number
    // is not checked at each key.
    connect(m_startText, &QLineEdit::editingFinished, this, [this] { Typed(m_startText, true); });
    connect(m_endText, &QLineEdit::editingFinished, this, [this] { Typed(m_endText, false); });
    connect(play, &QPushButton::clicked, this, &CSelectionDlg::Play);
    connect(zero, &QPushButton::clicked, this, &CSelectionDlg::SnapZero);
    connect(time, &QPushButton::clicked, this, &CSelectionDlg::SnapTime);
    connect(ok, &QPushButton::clicked, this, &CSelectionDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // addItems has already made the first entry current, so this emits no change signal and the
    // texts need the explicit call below.
    m_format->setCurrentIndex(Samples);
    ShowTexts();
}

QString CSelectionDlg::Text(int format, long long frames, double framesPerSecond)
{
    if (format == Samples) return QString::fromStdString(Format("%lld", frames));
    const double seconds = framesPerSecond > 0 ? static_cast<double>(frames) / framesPerSecond : 0;
    if (format == Seconds) return QString::fromStdString(Format("%.3f", seconds));
    return QString::fromStdString(TimeText(seconds));
}

bool CSelectionDlg::ParseFrames(int format, const QString& text, double framesPerSecond, long long& frames)
{
    // A frame number is not range-checked here, so even a negative one passes; Typed compares it
    // with the other edge and the sound's length.
    if (format == Samples) return DialogFields::ParseInt(text, frames);
    double seconds = 0;
    const bool ok = format == Seconds ? DialogFields::ParseNumber(text, seconds) : StatusTexts::ParseTime(text.toStdString(), seconds);
    // The upper bound keeps the product within a long long: 1e9 s at 44100 frames per second is
    // 4.41e13 frames.
    if (!ok || seconds < 0 || seconds > 1e9) return false;
    frames = static_cast<long long>(std::trunc(seconds * framesPerSecond));
    return true;
}

void CSelectionDlg::ShowTexts()
{
    m_startText->setText(Text(m_nFormat, m_nStart, m_dFps));
    m_endText->setText(Text(m_nFormat, m_nEnd, m_dFps));
    m_lengthText->setText(Text(m_nFormat, Length(), m_dFps));
}

void CSelectionDlg::SetFormat(int format)
{
    m_nFormat = format >= Samples && format <= Time ? format : Samples;
    // Setting the index emits the signal that calls this method again. That second call finds the
    // index already equal and goes no deeper.
    if (m_format->currentIndex() != m_nFormat) m_format->setCurrentIndex(m_nFormat);
    ShowTexts();
}

void CSelectionDlg::StepStart(int delta)
{
    // A hundredth of a second in whole frames, rounded down: 441 at 44100 frames per second, 110
    // at 11025.
    const int step = m_nFormat == Samples ? 1 : static_cast<int>(m_dFps) / 100;
    // The sign of delta gives the direction and its size is ignored. A step past a limit is
    // dropped, not shortened: start 300 minus 441 is -141, so the start stays at 300.
    const long long start = static_cast<long long>(m_nStart) + (delta > 0 ? step : delta < 0 ? -step : 0);
    if (start >= 0 && start < m_nEnd) m_nStart = static_cast<int>(start);
    ShowTexts();
}

void CSelectionDlg::StepEnd(int delta)
{
    // The end moves by a thousandth of a second, finer than the hundredth in StepStart: 44 frames
    // at 44100 frames per second.
    const int step = m_nFormat == Samples ? 1 : static_cast<int>(m_dFps) / 1000;
    const long long end = static_cast<long long>(m_nEnd) + (delta > 0 ? step : delta < 0 ? -step : 0);
    if (end > m_nStart && end <= m_nFrames) m_nEnd = static_cast<int>(end);
    ShowTexts();
}

void CSelectionDlg::SnapZero()
{
    const CDocSound& sound = m_view.GetDocument().Sound();
    // Both searches look at channel 0 and run outward, so the selection can grow but not shrink.
    // They begin one frame beyond the edge, so pressing the button again moves on to the next
    // zero. An edge stays where it is when no zero is found, and frame 0 is not tried.
    for (int f = m_nStart - 1; f >= 1; --f)
        if (sound.GetSample(0, f) == 0) {
            m_nStart = f;
            break;
        }
    for (int f = m_nEnd + 1; f <= m_nFrames - 1; ++f)
        if (sound.GetSample(0, f) == 0) {
            m_nEnd = f;
            break;
        }
    ShowTexts();
}

void CSelectionDlg::SnapTime()
{
    if (m_dFps <= 0) return;
    // Rounds to the nearest whole second, halves upward: frame 70000 at 44100 frames per second is
    // 1.587 s, which becomes 2 s or frame 88200.
    auto round = [this](int frame) { return static_cast<long long>(m_dFps * std::floor(frame / m_dFps + 0.5)); };
    // The end goes first because the start is then checked against its new place. Both may land on
    // the same second: 30000 and 50000 at 44100 frames per second both become 44100, which leaves
    // an empty range.
    const long long end = round(m_nEnd);
    if (end <= m_nFrames) m_nEnd = static_cast<int>(end);
    // The start may not pass the end: when the end could not move, its second may not be the start's.
    const long long start = round(m_nStart);
    if (start <= m_nEnd) m_nStart = static_cast<int>(start);
    ShowTexts();
}

// Takes over a typed edge if it can be read, lies within the sound and keeps the start below the
// end. ShowTexts runs in either case, so a refused entry is replaced by the last good value and an
// accepted time by that of its whole frame.
void CSelectionDlg::Typed(QLineEdit* field, bool start)
{
    long long frames = 0;
    if (ParseFrames(m_nFormat, field->text(), m_dFps, frames)) {
        if (start && frames >= 0 && frames < m_nEnd) m_nStart = static_cast<int>(frames);
        if (!start && frames > m_nStart && frames <= m_nFrames) m_nEnd = static_cast<int>(frames);
    }
    ShowTexts();
}

void CSelectionDlg::Play()
{
    CDocSound& sound = m_view.GetDocument().Sound();
    // Guards the divisions by the frame count below.
    if (m_nFrames <= 0) return;
    const int64_t size = sound.GetDataSize();
    sound.SetLoop(false);
    // Each edge becomes the same share of the data size: frame 250000 of 1000000 in 4000000 bytes
    // gives 1000000. The 64-bit size makes the product 64 bits wide; here it is 1e12, too large
    // for an int.
    sound.PlayRange(static_cast<int>(m_nStart * size / m_nFrames), static_cast<int>(m_nEnd * size / m_nFrames));
}

void CSelectionDlg::accept()
{
    // The selection goes to the view before the base class closes the dialog, so it is in place
    // when exec returns.
    m_view.SetSelection(m_nStart, m_nEnd);
    QDialog::accept();
}

} // namespace velar
