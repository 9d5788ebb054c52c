/*
 * Shows the averaged spectrum of a stretch of sound that is fixed when the window opens. The
 * constructor restores the stored choices, wires the controls and then calls Compute, which fills
 * m_spectrum and hands the plot a pointer to it. Changing the size or type stores the choice and
 * computes again, while the axis box only redraws. The plot reports the peak under the pointer
 * back to ShowPeak, and export writes the spectrum last computed.
 */
#include "ui/analyze/SpectrumDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "base/ThreadPool.h"
#include "document/SoundDoc.h"
#include "settings/SpectrogramSettings.h"
#include "ui/analyze/SpectrumPlot.h"
#include "ui/view/SoundView.h"

namespace velar {

CSpectrumDialog::CSpectrumDialog(CSoundView& view) : QDialog(&view, Qt::Window), m_view(view)
{
    setObjectName(QStringLiteral("SpectrumDialog"));
    const CDocSound& sound = view.GetDocument().Sound();
    // Taken once: a later change of the selection does not move the range that Compute uses.
    m_first = view.HasSelection() ? view.GetSelStart() : 0;
    m_end = view.HasSelection() ? view.GetSelEnd() : sound.GetFrameCount();
    const QString what = view.HasSelection() ? view.PositionText(m_first) + QStringLiteral(" – ") + view.PositionText(m_end)
                                             : QStringLiteral("whole sound");
    // Title and range go into one arg call, so a title that contains "%2" is not mistaken for a
    // placeholder.
    setWindowTitle(QStringLiteral("Spectrum – %1 (%2)").arg(QString::fromStdString(view.GetDocument().GetTitle()), what));

    m_plot = new CSpectrumPlot(this);
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("SpectrumSize"));
    // The sizes double from the smallest to the largest; each item carries its number as data,
    // which Compute and the settings read instead of the text.
    for (int n = SpectrumWindow::kSmallest; n <= SpectrumWindow::kLargest; n *= 2) m_size->addItem(QString::number(n), n);
    m_shape = new QComboBox(this);
    m_shape->setObjectName(QStringLiteral("SpectrumShape"));
    for (const WindowShapeInfo& s : WindowShapes()) m_shape->addItem(QString::fromUtf8(s.name), static_cast<int>(s.shape));
    m_log = new QCheckBox(QStringLiteral("&Logarithmic frequency axis"), this);
    m_log->setObjectName(QStringLiteral("SpectrumLogAxis"));
    m_peakLabel = new QLabel(this);
    m_peakLabel->setObjectName(QStringLiteral("SpectrumPeak"));
    m_peakLabel->setMinimumWidth(360);
    m_facts = new QLabel(this);
    m_facts->setObjectName(QStringLiteral("SpectrumFacts"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_export = buttons->addButton(QStringLiteral("&Export..."), QDialogButtonBox::ActionRole);
    m_export->setObjectName(QStringLiteral("SpectrumExport"));

    // The stored choices are set before the signals are connected, so restoring them neither
    // writes the settings back nor computes. For the same reason the plot has to be told its axis
    // directly.
    m_size->setCurrentIndex(m_size->findData(SpectrumWindow::SizeOr(kSpectrumWindowSize.ReadOr())));
    m_shape->setCurrentIndex(m_shape->findData(static_cast<int>(WindowShapeFromValue(kSpectrumWindowType.ReadOr()))));
    m_log->setChecked(kSpectrumLogAxis.ReadOr() != 0);
    m_plot->SetLogAxis(m_log->isChecked());

    auto* controls = new QHBoxLayout;
    auto* sizeLabel = new QLabel(QStringLiteral("&Window size:"), this);
    sizeLabel->setBuddy(m_size);
    auto* shapeLabel = new QLabel(QStringLiteral("&Type:"), this);
    shapeLabel->setBuddy(m_shape);
    controls->addWidget(sizeLabel);
    controls->addWidget(m_size);
    controls->addSpacing(12);
    controls->addWidget(shapeLabel);
    controls->addWidget(m_shape);
    controls->addSpacing(12);
    controls->addWidget(m_log);
    controls->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_peakLabel, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_plot, 1);
    layout->addWidget(m_facts);
    layout->addLayout(controls);
    layout->addLayout(bottom);

    // The Close button has the reject role, so the button box announces it as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_export, &QPushButton::clicked, this, &CSpectrumDialog::ExportAs);
    connect(m_size, &QComboBox::currentIndexChanged, this, [this] {
        kSpectrumWindowSize.Write(m_size->currentData().toInt());
        Compute();
    });
    connect(m_shape, &QComboBox::currentIndexChanged, this, [this] {
        kSpectrumWindowType.Write(m_shape->currentData().toInt());
        Compute();
    });
    // The levels do not depend on the axis, so nothing is computed again.
    connect(m_log, &QCheckBox::toggled, this, [this](bool on) {
        kSpectrumLogAxis.Write(on ? 1 : 0);
        m_plot->SetLogAxis(on);
    });
    connect(m_plot, &CSpectrumPlot::peakChanged, this, &CSpectrumDialog::ShowPeak);
    Compute();
    resize(720, 440);
}

void CSpectrumDialog::Compute()
{
    // The calculation holds up this call until it is done. Override cursors stack, so each one set
    // needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SpectrumWindow window{m_size->currentData().toInt(), WindowShapeFromValue(m_shape->currentData().toInt())};
    m_spectrum = ComputeAverageSpectrum(m_view.GetDocument().Sound(), m_first, m_end, window, &CThreadPool::Shared());
    QApplication::restoreOverrideCursor();
    // The plot keeps this address and not a copy. It must be told again even though the address
    // stays the same, because that is when it refits its levels and drops the peak of the old
    // spectrum.
    m_plot->SetSpectrum(&m_spectrum);
    // Bin 0 lies at 0 Hz, so the frequency of bin 1 is also the distance between bins.
    m_facts->setText(QStringLiteral("%1 windows of %2 frames, %3 Hz apart, half overlapping")
                         .arg(m_spectrum.windows)
                         .arg(m_spectrum.window.size)
                         .arg(m_spectrum.Frequency(1), 0, 'f', 2));
    ShowPeak({});
}

void CSpectrumDialog::ShowPeak(const SpectrumPeak& peak)
{
    if (peak.bin < 0) {
        m_peakLabel->setText(QStringLiteral("Point at the plot for the peak under the pointer"));
        return;
    }
    m_peakLabel->setText(QStringLiteral("Peak: %1 Hz, %2 dB").arg(peak.frequency, 0, 'f', 1).arg(peak.level, 0, 'f', 1));
}

bool CSpectrumDialog::Export(const QString& path)
{
    std::string reason;
    if (WriteSpectrumText(path.toStdString(), m_spectrum, reason)) return true;
    QMessageBox::warning(this, QStringLiteral("Export Spectrum"),
                         QStringLiteral("The spectrum could not be written to %1 (%2).").arg(path, QString::fromStdString(reason)));
    return false;
}

void CSpectrumDialog::ExportAs()
{
    QFileDialog dialog(this, QStringLiteral("Export Spectrum"));
    dialog.setObjectName(QStringLiteral("SpectrumExportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    const QString title = QString::fromStdString(m_view.GetDocument().GetTitle());
    // Only the last suffix is dropped: "take.one.wav" suggests "take.one-spectrum.txt".
    dialog.selectFile(QFileInfo(title).completeBaseName() + QStringLiteral("-spectrum.txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // The result is not needed here, since Export has already shown the message on failure.
    Export(dialog.selectedFiles().front());
}

} // namespace velar
