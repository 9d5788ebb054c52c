/*
 * Paints a push button from two pictures and leaves clicks, keys and focus to QPushButton.
 * SetPictures loads the pair and fixes the size, and paintEvent picks one by the button's state.
 */
#include "ui/effects/BitmapButton.h"

#include <QPainter>

namespace velar {

CBitmapButton::CBitmapButton(const QString& name, const QString& text, const QString& up, const QString& down, QWidget* parent)
    : QPushButton(text, parent)
{
    setObjectName(name);
    SetPictures(up, down);
}

void CBitmapButton::SetPictures(const QString& up, const QString& down)
{
    m_up = QPixmap(up);
    m_down = QPixmap(down);
    // Must follow the loading, since sizeHint measures m_up and falls back to the text's size when
    // it is null.
    setFixedSize(sizeHint());
    update();
}

QSize CBitmapButton::sizeHint() const { return m_up.isNull() ? QPushButton::sizeHint() : m_up.size(); }

const QColor& CBitmapButton::Face()
{
    static const QColor face(209, 209, 209);
    return face;
}

void CBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Face());
    const QPixmap& picture = isDown() && !m_down.isNull() ? m_down : m_up;
    p.drawPixmap(0, 0, picture);
    if (hasFocus()) {
        p.setPen(QPen(QColor(0, 54, 54), 1, Qt::DotLine));
        // An outline reaches one pixel past its rectangle's width, hence 4 against 3: at 40 pixels
        // wide it runs from 3 to 36 and leaves 3 free on both sides.
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

} // namespace velar
