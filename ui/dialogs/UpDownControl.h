#pragma once
#include <QWidget>

class QToolButton;

namespace velar {

/// The small up-down arrows beside a number field. The control keeps a position inside its
/// range; each click steps it by one (up +1, down −1) and reports the step, also at the
/// ends of the range, where the position stays.
class CUpDownControl : public QWidget {
    Q_OBJECT
public:
    /// How far PageUp and PageDown in the field step the control.
    static constexpr int kPageStep = 10;

    explicit CUpDownControl(const QString& name, QWidget* parent = nullptr);

    /// Up and Down in the field beside the control step it like the arrows, PageUp and
    /// PageDown by kPageStep.
    void TakeKeysOf(QWidget* field);

    void SetRange(int low, int high);
    void SetPosition(int position);
    int Position() const { return m_nPos; }
    int Low() const { return m_nLow; }
    int High() const { return m_nHigh; }

    /// What a click on an arrow does: +1 for up, −1 for down (a page key: ±kPageStep).
    void Step(int delta);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    /// After a click: its direction and the position now.
    void stepped(int delta, int position);

private:
    QToolButton* m_up;
    QToolButton* m_down;
    QWidget* m_field = nullptr;
    int m_nLow = 0;
    int m_nHigh = 100;
    int m_nPos = 0;
};

} // namespace velar
