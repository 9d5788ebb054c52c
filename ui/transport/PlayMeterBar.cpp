/*
 * A dockable bar with a left and a right level meter. Levels and full scale are passed straight on
 * to the meters, while scale type and label state are kept here, applied to both and written to
 * the settings on each change. Commands reach them through the handlers registered in the
 * constructor, and an event filter on the face and the meters handles layout and the context menu.
 */
#include "ui/transport/PlayMeterBar.h"

#include <QContextMenuEvent>
#include <algorithm>
#include <QMenu>
#include <QPalette>

#include "audio/LevelMeterModel.h"
#include "ui/app/CommandIds.h"
#include "ui/transport/LevelMeter.h"

namespace velar {
namespace {

struct TypeCommand {
    int id;
    int type;
};
// The constructor registers one command and one check mark for each entry, so a further scale type
// needs only a line here.
constexpr TypeCommand kTypeCommands[] = {
    {ID_METER_30DB, kMeter30dB}, {ID_METER_60DB, kMeter60dB}, {ID_METER_90DB, kMeter90dB}, {ID_METER_ABSOLUTE, kMeterAbsolute}};

// The face asks for the bar's size, yet may shrink to any shape the user drags it to.
class MeterFace final : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {CPlayMeterBar::kWidth, CPlayMeterBar::kHeight}; }
};

} // namespace

CPlayMeterBar::CPlayMeterBar(QWidget* parent) : QDockWidget(QStringLiteral("Play Meter"), parent)
{
    setObjectName(QStringLiteral("PlayMeterBar"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    // A vertical title keeps "Play Meter" readable on a bar this narrow.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable |
                QDockWidget::DockWidgetVerticalTitleBar);
    m_face = new MeterFace(this);
    m_face->setObjectName(QStringLiteral("PlayMeterFace"));
    m_face->setMinimumSize(24, 24);
    m_face->resize(kWidth, kHeight);
    // Makes Qt paint the face in its palette's Window colour, which SetMeterColors sets.
    m_face->setAutoFillBackground(true);
    m_face->installEventFilter(this);
    setWidget(m_face);

    m_left = new CLevelMeter(kLeftMeterId, QStringLiteral("Sound play left meter"), m_face);
    m_right = new CLevelMeter(kRightMeterId, QStringLiteral("Sound play Right meter"), m_face);
    for (CLevelMeter* meter : {m_left, m_right}) meter->installEventFilter(this);

    m_nType = ReadMeterType();
    m_nLabels = kShowLabels.Read();
    for (CLevelMeter* meter : {m_left, m_right}) {
        // Applied to the meters directly, as SetMeterType would write the value just read back to
        // the settings.
        meter->SetType(m_nType);
        meter->ShowLabels(m_nLabels);
        meter->show();
    }
    SetMeterColors(Qt::black, QColor(255, 255, 0));
    LayoutMeters();

    for (const TypeCommand& c : kTypeCommands) {
        OnCommand(c.id, [this, type = c.type] { SetMeterType(type); });
        // The type is copied into the lambda, as c lasts only for one pass of the loop; m_nType is
        // read at each update, so the check mark follows the current type.
        OnUpdate(c.id, [this, type = c.type](CommandState& s) { s.SetCheck(m_nType == type); });
    }
    OnCommand(ID_METER_SHOW_LEVEL, [this] { ToggleLabels(); });
    OnUpdate(ID_METER_SHOW_LEVEL, [this](CommandState& s) { s.SetCheck(m_nLabels != 0); });
}

void CPlayMeterBar::SetLeftLevel(int peak) { m_left->SetLevel(peak); }

void CPlayMeterBar::SetRightLevel(int peak) { m_right->SetLevel(peak); }

void CPlayMeterBar::SetFullScale(int fullScalePlusOne)
{
    m_left->SetReference(fullScalePlusOne);
    m_right->SetReference(fullScalePlusOne);
}

void CPlayMeterBar::SetMeterColors(const QColor& back, const QColor& tick)
{
    for (CLevelMeter* meter : {m_left, m_right}) {
        meter->SetBackColor(back);
        meter->SetTickColor(tick);
    }
    // The face between the meters takes the background too.
    QPalette palette = m_face->palette();
    palette.setColor(QPalette::Window, back);
    m_face->setPalette(palette);
}

void CPlayMeterBar::SetMeterType(int type)
{
    m_nType = type;
    m_left->SetType(type);
    m_right->SetType(type);
    kPlayingMeterType.Write(type);
}

void CPlayMeterBar::ToggleLabels()
{
    // Any value that shows the labels hides them; the complement alone would turn a stored 1
    // into −2, which shows them still.
    m_nLabels = m_nLabels ? 0 : -1;
    m_left->ShowLabels(m_nLabels);
    m_right->ShowLabels(m_nLabels);
    kShowLabels.Write(m_nLabels);
}

void CPlayMeterBar::LayoutMeters()
{
    const QSize size = m_face->size();
    // An empty face keeps the meters' last geometry; the next resize lays them out again.
    if (size.isEmpty()) return;
    const PlayMeterLayout layout = LayoutPlayMeter(size.width(), size.height());
    auto place = [](CLevelMeter* meter, const MeterRect& r) {
        // On a very small face a computed width or height could fall below zero, so both stop at
        // 0.
        meter->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    };
    place(m_left, layout.left);
    place(m_right, layout.right);
}

QMenu* CPlayMeterBar::OpenContextMenu(const QPoint& globalPos)
{
    // Without a menu factory, or if it returns null, no menu opens and the caller gets null.
    if (!makeContextMenu) return nullptr;
    QMenu* menu = makeContextMenu(this);
    if (!menu) return nullptr;
    // popup() returns at once, so the menu has to delete itself when closed; the returned pointer
    // is good only until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    return menu;
}

bool CPlayMeterBar::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is not consumed, so the face still gets it.
    if (watched == m_face && event->type() == QEvent::Resize) LayoutMeters();
    if ((watched == m_face || watched == m_left || watched == m_right) && event->type() == QEvent::ContextMenu) {
        OpenContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Consumed here, because an unhandled context menu event on a meter would pass to the
        // face, its parent, and open a second menu.
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

} // namespace velar
