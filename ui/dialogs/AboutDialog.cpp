/*
 * Builds the About box: a picture beside texts about the program, memory and disk space. The
 * picture area is a stack whose second page holds the scrolling credits. A double-click on the
 * description reaches the dialog through its event filter, switches the page and starts or stops
 * the credits' timer. A double-click that arrives at the dialog itself opens the logo window, as
 * the Logo button does.
 */
#include "ui/dialogs/AboutDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "settings/ProfileFile.h"
#include "ui/app/LogoWindow.h"
#include "ui/app/MachineFacts.h"

namespace velar {
namespace {

QFont SmallFont(bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    // A size in pixels does not depend on the screen's resolution, so the text keeps fitting the
    // fixed 15-pixel lines of the credits.
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

QLabel* Text(const QString& text, const char* name, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(SmallFont(bold));
    // The dialog's width is fixed, so long texts such as the legal notice have to wrap.
    label->setWordWrap(true);
    return label;
}

} // namespace

CCreditsView::CCreditsView(QStringList lines, QWidget* parent) : QWidget(parent), m_lines(std::move(lines))
{
    setObjectName(QStringLiteral("Credits"));
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Moves the text by one pixel per tick; update() only schedules the repaint, and
        // paintEvent works out the positions from the offset.
        ++m_nOffset;
        update();
    });
}

void CCreditsView::SetRunning(bool running)
{
    if (running) {
        // Each start rewinds, so the credits come in from the bottom edge again instead of
        // resuming where they stopped.
        m_nOffset = 0;
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void CCreditsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(11, 26, 46));
    painter.setFont(SmallFont());
    painter.setPen(QColor(220, 235, 250));
    const int lineHeight = 15;
    // The lines come up from the bottom edge and start again once all have gone past the top.
    const int total = static_cast<int>(m_lines.size()) * lineHeight + height();
    // The 14 credit lines in a view 150 high give a total of 14 * 15 + 150 = 360, so offset 370
    // draws like offset 10. The test avoids a remainder by zero when there are no lines and no
    // height.
    const int shift = total > 0 ? m_nOffset % total : 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        // At shift 0 the first line starts just below the view. At shift 359 the last one is at
        // 150 - 359 + 13 * 15 = -14, with one pixel row left before the cycle restarts.
        const int y = height() - shift + i * lineHeight;
        if (y < -lineHeight || y > height() + lineHeight) continue;
        painter.drawText(QRect(4, y, width() - 8, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, m_lines[i]);
    }
}

QString CAboutDialog::HrirCredit()
{
    return QStringLiteral("HRIR measurements: Bill Gardner and Keith Martin, MIT Media Lab, 1994 (KEMAR, normal pinna)");
}

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About Velar Studio"));

    m_picture = new QStackedWidget(this);
    m_picture->setFixedSize(120, 150);
    auto* picture = new QLabel(m_picture);
    picture->setObjectName(QStringLiteral("AboutPicture"));
    {
        QSvgRenderer renderer(QStringLiteral(":/logo/logo2.svg"));
        QPixmap pixmap(120, 150);
        // A new pixmap has undefined contents, so it is cleared first; otherwise parts the drawing
        // leaves bare would show garbage.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // The painter must let go of the pixmap before the label takes it.
        painter.end();
        picture->setPixmap(pixmap);
    }
    m_credits = new CCreditsView(
        {QStringLiteral("Velar Studio"), QStringLiteral("Version 1.2 Beta"), QString(), QStringLiteral("Made by"),
         QStringLiteral("the Velar Studio developers"), QString(), QStringLiteral("Head-related impulse responses"),
         QStringLiteral("Bill Gardner and Keith Martin"), QStringLiteral("MIT Media Lab, 1994"),
         QStringLiteral("(KEMAR, normal pinna)"), QString(), QStringLiteral("Built with Qt"), QString(),
         QStringLiteral("Thank you for listening!")},
        m_picture);
    // The order of these two calls fixes the page numbers that ToggleCredits uses, 0 for the
    // picture and 1 for the credits, and makes the picture the page shown first.
    m_picture->addWidget(picture);
    m_picture->addWidget(m_credits);

    auto* texts = new QVBoxLayout;
    texts->addWidget(Text(QStringLiteral("Velar Studio"), "ProgramName", this, true));
    texts->addWidget(Text(QStringLiteral("Version 1.2 Beta"), "Version", this));
    m_description = Text(QStringLiteral("A sound editor with 3D sound for headphones"), "Description", this);
    // QLabel has no double-click signal, so the dialog watches this label's events itself.
    m_description->installEventFilter(this);
    texts->addWidget(m_description);
    texts->addWidget(Text(QStringLiteral("Made by the Velar Studio developers"), "Maker", this));
    texts->addWidget(Text(QStringLiteral("This program comes with no warranty of any kind. Use it at your own risk."), "LegalNotice", this));
    texts->addWidget(Text(HrirCredit(), "HrirCredit", this));
    texts->addSpacing(6);
    texts->addWidget(Text(QString::fromStdString(MachineFacts::MemoryText(MachineFacts::PhysicalMemoryBytes())), "Memory", this));
    uint64_t free = 0;
    std::string mount;
    const bool known = MachineFacts::FreeDiskBytes(SettingsFolder(), free, mount);
    texts->addWidget(Text(QString::fromStdString(MachineFacts::DiskText(known, free, mount)), "DiskSpace", this));
    texts->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(m_picture, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The action role keeps this button from emitting accepted(), so a click on it leaves the
    // dialog open.
    QPushButton* logo = buttons->addButton(QStringLiteral("Logo"), QDialogButtonBox::ActionRole);
    logo->setObjectName(QStringLiteral("LogoButton"));
    connect(logo, &QPushButton::clicked, this, &CAboutDialog::ShowLogo);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    setFixedWidth(420);
}

bool CAboutDialog::ShowsCredits() const { return m_picture->currentWidget() == m_credits; }

// The current page is the only record of the state, so no separate flag can get out of step, and
// the timer runs only while the credits are showing.
void CAboutDialog::ToggleCredits()
{
    const bool on = !ShowsCredits();
    m_picture->setCurrentIndex(on ? 1 : 0);
    m_credits->SetRunning(on);
}

void CAboutDialog::ShowLogo()
{
    CLogoWnd logo(this);
    logo.RunModal();
}

bool CAboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_description && event->type() == QEvent::MouseButtonDblClick) {
        ToggleCredits();
        // Ends the event here; passed on, the label would ignore it and it would reach the
        // dialog's own double-click handler, opening the logo as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CAboutDialog::mouseDoubleClickEvent(QMouseEvent*) { ShowLogo(); }

} // namespace velar
