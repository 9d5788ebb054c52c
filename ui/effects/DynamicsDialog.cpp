/*
 * Shows the curve of a graph as three numbers and keeps them and m_params equal to it. A moved
 * handle raises curveChanged, and CurveChanged then copies the curve's parameters into m_params,
 * from which Factory makes the effect, rewrites the fields and calls SettingsChanged. A reset ends
 * in the same method, so the curve stays the one source of the settings.
 */
#include "ui/effects/DynamicsDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/TextFormat.h"
#include "ui/dialogs/UpDownControl.h"
#include "ui/effects/DynamicsGraph.h"
#include "ui/effects/EffectLook.h"

namespace velar {

CDynamicsDlg::CDynamicsDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent)
    : CEffectDialog(doc, selStart, selEnd, EffectKind::Dynamics, {.resetId = 3, .caption = "   Dynamics Setting"}, parent)
{
    auto* layout = new QHBoxLayout(Body());
    m_graph = new CDynamicsGraph(Body());
    layout->addWidget(m_graph, 0, Qt::AlignTop);
    auto* side = new QGridLayout;
    auto readout = [&](int row, const char* label, int id, const char* unit) {
        auto* field = new QLineEdit(Body());
        field->setObjectName(QStringLiteral("edit%1").arg(id));
        // The curve is set in the graph only; the fields show it.
        field->setReadOnly(true);
        field->setMaximumWidth(64);
        side->addWidget(Text(QString::fromLatin1(label), Body()), row, 0);
        side->addWidget(field, row, 1);
        if (unit) side->addWidget(Text(QString::fromLatin1(unit), Body()), row, 2);
        return field;
    };
    m_threshold = readout(0, "Thres :", 1193, "%");
    m_above = readout(1, "Above 1:", 1191, nullptr);
    m_below = readout(2, "Below 1:", 1192, nullptr);
    // Attack and release stand in the dialog; the curve has no memory, so they change nothing.
    auto timing = [&](int row, const char* label, int id, int spinId) {
        auto* field = new QLineEdit(QStringLiteral("0"), Body());
        field->setObjectName(QStringLiteral("edit%1").arg(id));
        field->setMaximumWidth(64);
        field->setToolTip(QStringLiteral("The curve acts on each sample at once: there is no attack or release"));
        auto* spin = new CUpDownControl(QStringLiteral("spin%1").arg(spinId), Body());
        spin->SetRange(0, 1000);
        // The field is the connection's context object, so the link ends with the field it writes
        // to.
        connect(spin, &CUpDownControl::stepped, field, [field](int, int position) { field->setText(QString::number(position)); });
        side->addWidget(Text(QString::fromLatin1(label), Body()), row, 0);
        auto* cell = new QHBoxLayout;
        cell->addWidget(field);
        cell->addWidget(spin);
        side->addLayout(cell, row, 1);
        side->addWidget(Text(QStringLiteral("ms"), Body()), row, 2);
    };
    timing(4, "Attack Time", 1251, 1253);
    timing(5, "Release Time", 1252, 1189);
    // The empty rows 3 and 6 take the spare height, which keeps the readouts and the times apart.
    side->setRowStretch(3, 1);
    side->setRowStretch(6, 1);
    layout->addLayout(side);
    connect(m_graph, &CDynamicsGraph::curveChanged, this, &CDynamicsDlg::CurveChanged);
    // Comes last because it writes to the graph and the three readouts, which must exist by then.
    // Called from the constructor, it runs this class's own version.
    ResetControls();
}

void CDynamicsDlg::CurveChanged()
{
    m_params = m_graph->Curve().Params();
    // The threshold is held as a fraction and shown in percent, so 0.5 reads 50.00; the slopes are
    // shown as they are.
    m_threshold->setText(QString::fromStdString(Format("%5.2f", m_params.threshold * 100.0)));
    m_above->setText(QString::fromStdString(Format("%5.2f", m_params.above)));
    m_below->setText(QString::fromStdString(Format("%5.2f", m_params.below)));
    SettingsChanged();
}

void CDynamicsDlg::ResetControls()
{
    // The curve is changed directly here, not by the mouse, so the repaint and the readouts are
    // asked for explicitly.
    m_graph->Curve().Reset();
    m_graph->update();
    CurveChanged();
}

} // namespace velar
