#include "NumEdit.h"

#include "src/host/FormatSettings.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <cmath>

namespace zepra::framework {

namespace {

// Focus lost to a pop-up (the edit's own menu) or to another window (a
// message box) is no exit from the control.
bool leavesControl(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

bool isDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent)
    : QLineEdit(parent)
{
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    setValue(0);
}

QChar TNumEdit::decimalSeparator()
{
    return host::formatSettings().decimalSeparator;
}

QChar TNumEdit::thousandSeparator()
{
    // The other of the two usual marks, so a grouped text never reads as
    // holding two decimal separators.
    return decimalSeparator() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 255);
    setValue(Value());
}

void TNumEdit::setShowSeparator(bool show)
{
    m_showSeparator = show;
    update();
}

double TNumEdit::Value() const
{
    const QString current = text();
    if (!objectName().isEmpty() && current == objectName())
        return 0;

    // Digits and the first decimal separator count; everything else
    // (group marks, blanks, letters, signs) is skipped.
    const QChar separator = decimalSeparator();
    QString number = QStringLiteral("0");
    bool separatorSeen = false;
    for (const QChar ch : current) {
        if (isDigit(ch)) {
            number += ch;
        } else if (ch == separator && !separatorSeen) {
            number += QLatin1Char('.');
            separatorSeen = true;
        }
    }
    double value = QLocale::c().toDouble(number.endsWith(QLatin1Char('.')) ? number + QLatin1Char('0') : number);
    if (number != QStringLiteral("0") && current.startsWith(QLatin1Char('-')))
        value = -value;
    return value;
}

void TNumEdit::setValue(double value)
{
    setText(fixedText(value, false));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::paintedText() const
{
    return fixedText(Value(), m_showSeparator);
}

QString TNumEdit::fixedText(double value, bool separators) const
{
    QString digits = QString::number(std::fabs(value), 'f', m_decimals);
    // A value that rounds to zero shows no sign.
    const bool negative = std::signbit(value) && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integral = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    if (separators) {
        for (qsizetype at = integral.size() - 3; at > 0; at -= 3)
            integral.insert(at, thousandSeparator());
    }
    QString result = negative ? QStringLiteral("-") + integral : integral;
    if (!fraction.isEmpty())
        result += decimalSeparator() + fraction;
    return result;
}

bool TNumEdit::inRange(double value) const
{
    return (m_minValue == 0 && m_maxValue == 0) || (m_minValue <= value && value <= m_maxValue);
}

bool TNumEdit::wholeTextSelected() const
{
    return !text().isEmpty() && selectedText().size() == text().size();
}

void TNumEdit::Beep()
{
    QApplication::beep();
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    setText(fixedText(Value(), false));
    QLineEdit::focusInEvent(event);
    // Coming back after a refused exit is no new entry.
    if (!m_refocusing && m_onEnter) {
        const Handler handler = m_onEnter;
        ui::UnhandledExceptions::run([this, &handler] { handler(*this); });
    }
    selectAll();
    m_enteredByClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesControl(event)) {
        update();
        return;
    }
    if (inRange(Value())) {
        update();
        if (m_onExit) {
            const Handler handler = m_onExit;
            ui::UnhandledExceptions::run([this, &handler] { handler(*this); });
        }
        return;
    }
    if (m_onOutOfRange) {
        const Handler handler = m_onOutOfRange;
        ui::UnhandledExceptions::run([this, &handler] { handler(*this); });
    } else {
        Beep();
    }
    selectAll();
    restoreFocus();
}

void TNumEdit::restoreFocus()
{
    // With the focus cleared (nothing else took it) it comes back at once,
    // so whoever cleared it sees the refusal; when another control took it,
    // that control's own focus change has to finish first.
    if (!QApplication::focusWidget()) {
        m_refocusing = true;
        setFocus(Qt::OtherFocusReason);
        m_refocusing = false;
        return;
    }
    QTimer::singleShot(0, this, [edit = QPointer<TNumEdit>(this)] {
        if (!edit || !edit->isVisible() || !edit->isEnabled())
            return;
        edit->m_refocusing = true;
        edit->setFocus(Qt::OtherFocusReason);
        edit->m_refocusing = false;
    });
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    // The click that brings the focus (it arrives before the press) must not
    // undo the selection the entry made.
    const bool entering = m_enteredByClick;
    m_enteredByClick = false;
    QLineEdit::mousePressEvent(event);
    if (entering && event->button() == Qt::LeftButton)
        selectAll();
}

bool TNumEdit::acceptTyped(QChar &ch, bool controlChar)
{
    const QChar separator = decimalSeparator();
    if (ch == QLatin1Char(',') || ch == QLatin1Char('.'))
        ch = separator;

    const bool passes = controlChar || isDigit(ch) || ch == QLatin1Char('-') || ch == separator;
    if (!passes) {
        Beep();
        return false;
    }
    // Nothing goes in front of the minus sign.
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && ch != QLatin1Char('-')) {
        Beep();
        return false;
    }
    if (ch == separator && m_decimals == 0) {
        Beep();
        return false;
    }

    QString current = text();
    const int caret = cursorPosition();
    const bool whole = wholeTextSelected();

    if (ch == QLatin1Char('-') && !whole) {
        // The sign toggles wherever the caret is; the caret keeps its place
        // among the digits.
        const double value = Value();
        if (value > 0)
            current.prepend(QLatin1Char('-'));
        else if (value < 0)
            current.remove(0, 1);
        else
            return false;
        const int moved = int(current.size() - text().size());
        setText(current);
        setCursorPosition(qMax(0, caret + moved));
        return false;
    }

    const qsizetype separatorAt = current.indexOf(separator);
    if (ch == separator && !whole) {
        if (separatorAt >= 0) {
            setCursorPosition(int(separatorAt) + 1);
            return false;
        }
        // Digits after the caret beyond the decimal places go.
        if (caret < current.size() - m_decimals) {
            setText(current.left(caret + m_decimals));
            setCursorPosition(caret);
        }
        return true;
    }

    if (ch != QLatin1Char('-') && ch != separator && !controlChar && separatorAt >= 0 && caret > separatorAt
        && current.size() - separatorAt - 1 >= m_decimals && !hasSelectedText()) {
        // A full decimal part: the typed digit takes the place of the last.
        if (caret < current.size()) {
            current.chop(1);
            setText(current);
            setCursorPosition(caret);
        } else {
            Beep();
            return false;
        }
    }
    return true;
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const bool controlChar = event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Copy)
                             || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed.at(0).isPrint()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier));
    // Navigation, Delete, Enter and the rest are no typed characters.
    if (!controlChar && !printable) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    QChar ch = controlChar ? QChar() : typed.at(0);
    if (!acceptTyped(ch, controlChar)) {
        event->accept();
        return;
    }
    if (!controlChar && ch != typed.at(0)) {
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(ch), event->isAutoRepeat(),
                           ushort(event->count()));
        QLineEdit::keyPressEvent(&replaced);
        event->setAccepted(replaced.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins());
    area.adjust(2, 1, -2, -1); // the edit's own text margin
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, paintedText());
}

} // namespace zepra::framework
