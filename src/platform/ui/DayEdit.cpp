/*
 * A line edit for a day in dd/MM/yyyy form, with a popup calendar opened from an icon inside it.
 * The validator limits only characters and length, so whether the text is a real day is decided by
 * parseTypedDay. Typing into a full text overwrites digits in place, and entering the edit selects
 * its text. Derived classes react to dayPicked and use userLeft and takeFocusBack when the focus
 * goes.
 */
#include "DayEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace zepra::ui {

namespace {

const QString kDayFormat = QStringLiteral("dd/MM/yyyy");
constexpr int maxDayLength = 10; // "dd/mm/yyyy"

// A small calendar sheet, for desktops whose icon theme has none.
QIcon calendarIcon(const QPalette &palette)
{
    QPixmap sheet(16, 16);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    const QColor ink = palette.color(QPalette::Text);
    painter.setPen(ink);
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRect(1, 2, 13, 12);
    painter.fillRect(1, 2, 14, 3, ink);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.fillRect(3 + column * 3, 7 + row * 2, 1, 1, ink);
    return QIcon(sheet);
}

} // namespace

// Accepts eight digits, or day and month of one or two digits with slashes and a four-digit year.
// "01022024" and "1/2/2024" both give 1 February 2024; "31/02/2024" fits the pattern but gives an
// invalid date, as does text that fits neither.
QDate parseTypedDay(const QString &text)
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    static const QRegularExpression slashed(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    QRegularExpressionMatch match = digits.match(trimmed);
    if (!match.hasMatch())
        match = slashed.match(trimmed);
    if (!match.hasMatch())
        return {};
    // QDate refuses a day the month does not have, where a date edit would
    // quietly take the month's last one.
    return QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
}

QString dayText(const QDate &day)
{
    return day.isValid() ? day.toString(kDayFormat) : QString();
}

DayEdit::DayEdit(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(tr("dd/mm/aaaa"));
    // Allows partial input such as "1/" while typing; it says nothing about the order of digits
    // and slashes.
    static const QRegularExpression allowed(QStringLiteral("[0-9/]{0,%1}").arg(maxDayLength));
    setValidator(new QRegularExpressionValidator(allowed, this));
    QAction *open = addAction(QIcon::fromTheme(QStringLiteral("x-office-calendar"), calendarIcon(palette())),
                              QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("calendarAction"));
    m_calendarAction = open;
    connect(open, &QAction::triggered, this, &DayEdit::openCalendar);
    // Measured on one character more than a full day, plus room for the icon, so the width follows
    // the font.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40;
    setMinimumWidth(width);
    setMaximumWidth(width + 20);
}

QString DayEdit::invalidDayText()
{
    return tr("Data Inválida!");
}

// Opening a popup, such as the calendar, or switching to another window also takes the focus away,
// but the user is not done with the edit then.
bool DayEdit::userLeft(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

void DayEdit::takeFocusBack()
{
    selectAll();
    // Delayed because the focus change that led here is still under way and would override a
    // direct setFocus. The edit may be hidden or disabled by the time this runs, so both are
    // checked.
    QTimer::singleShot(0, this, [edit = QPointer<DayEdit>(this)] {
        if (edit && edit->isVisible() && edit->isEnabled()) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        }
    });
}

void DayEdit::openCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    // Created on first use and kept, so later openings only set the day and position.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &day) {
            m_calendar->hide();
            pickDay(day);
        });
        // Clicked answers a single mouse click; activated also covers the Enter key.
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &day) {
            m_calendar->hide();
            pickDay(day);
        });
    }
    const QDate shown = parseTypedDay(text());
    // Opens on the typed day, or on today when the text is empty or no real day.
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DayEdit::pickDay(const QDate &day)
{
    setText(dayText(day));
    setFocus(Qt::OtherFocusReason);
    selectAll();
    // Sent last, so a receiver already finds the new text in the edit. The setText above does not
    // emit textEdited.
    emit dayPicked(day);
}

void DayEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        setPlaceholderText(tr("dd/mm/aaaa"));
    // A day that cannot be changed offers no calendar.
    if (event->type() == QEvent::ReadOnlyChange && m_calendarAction)
        m_calendarAction->setVisible(!isReadOnly());
}

// Below ten characters, or with a selection, typing goes to QLineEdit as usual. A full text could
// take no more characters, so a digit replaces the one at the cursor and a slash steps over an
// existing slash; where neither is possible the key is swallowed.
void DayEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.at(0).isDigit();
    const bool full = !hasSelectedText() && text().size() >= maxDayLength;
    if (full && typed == QStringLiteral("/")) {
        // Over a slash of the full text, as a mask would.
        if (cursorPosition() < text().size() && text().at(cursorPosition()) == QLatin1Char('/'))
            setCursorPosition(cursorPosition() + 1);
        event->accept();
        return;
    }
    if (digit && full) {
        // In "01/02/2024" with the cursor before the first slash, typing 1 skips to position 3 and
        // gives "01/12/2024", with the cursor then at 4.
        int at = cursorPosition();
        if (at < text().size() && text().at(at) == QLatin1Char('/'))
            ++at;
        if (at < text().size()) {
            QString next = text();
            next[at] = typed.at(0);
            setText(next);
            setCursorPosition(at + 1);
            // Emitted by hand because setText sends only textChanged, and listeners for user edits
            // would miss the change.
            emit textEdited(next);
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DayEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Coming back from a popup or another window keeps the cursor and selection as they were.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // A click places the cursor on release: select after it.
    if (event->reason() == Qt::MouseFocusReason)
        m_selectOnRelease = true;
    else
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
}

void DayEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A drag that selected part of the text keeps its selection.
    if (m_selectOnRelease && !hasSelectedText())
        selectAll();
    // Cleared on each release, so only the click that brought the focus selects the text and later
    // clicks just place the cursor.
    m_selectOnRelease = false;
}

} // namespace zepra::ui
