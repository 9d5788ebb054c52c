#pragma once
#include <QPixmap>
#include <QPushButton>

namespace velar {

/// A push button drawn from a pair of pictures of our own: the second while it is held down,
/// the first otherwise, copied unscaled onto an opaque grey. The text stays for keyboard
/// mnemonics and accessibility; the picture carries it on screen.
class CBitmapButton : public QPushButton {
    Q_OBJECT
public:
    /// name: the object name ("button1"); pictures: resource paths of the pair.
    CBitmapButton(const QString& name, const QString& text, const QString& up, const QString& down, QWidget* parent = nullptr);
    void SetPictures(const QString& up, const QString& down);
    QSize sizeHint() const override;

    static const QColor& Face();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_up;
    QPixmap m_down;
};

} // namespace velar
