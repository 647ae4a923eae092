#pragma once

#include <QLineEdit>
#include <functional>

namespace zepra::framework {

// A single-line edit of a number with a fixed count of decimals. The value
// lives only in the text: reading Value() parses it, setValue() rewrites it.
// Typing is restricted to digits, the sign and the decimal separator of the
// library's format settings (a typed "," or "." becomes that separator);
// refused keys beep. Without the focus the control paints the value with
// thousands separators. Leaving it with a value outside [MinValue, MaxValue]
// (both 0: no check) calls OnOutOfRange, or beeps, and keeps the focus.
//
// Enter, exit and out-of-range handlers run through ui::UnhandledExceptions,
// so what they leave reaches the error form.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    using Handler = std::function<void(TNumEdit &sender)>;

    explicit TNumEdit(QWidget *parent = nullptr);

    // Left, right (default) or centre: Qt::AlignLeft, Qt::AlignRight or
    // Qt::AlignHCenter; the vertical part is ignored.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    int Decimals() const { return m_decimals; }
    // Rewrites the current value with the new count of decimals.
    void setDecimals(int decimals);

    double MinValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }

    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    double Value() const;
    void setValue(double value);

    // The text the control paints while it does not have the focus.
    QString paintedText() const;

    void setOnEnter(Handler handler) { m_onEnter = std::move(handler); }
    void setOnExit(Handler handler) { m_onExit = std::move(handler); }
    void setOnOutOfRange(Handler handler) { m_onOutOfRange = std::move(handler); }

    // The separators the control reads and writes.
    static QChar decimalSeparator();
    static QChar thousandSeparator();

protected:
    // The refusal sound; a test counts it instead.
    virtual void Beep();

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool inRange(double value) const;
    QString fixedText(double value, bool separators) const;
    bool wholeTextSelected() const;
    // Applies the typing rules to one typed character; false when the
    // character is swallowed (handled here or refused).
    bool acceptTyped(QChar &ch, bool controlChar);
    void restoreFocus();

    Qt::Alignment m_alignment = Qt::AlignRight;
    int m_decimals = 2;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_showSeparator = true;
    bool m_refocusing = false;
    bool m_enteredByClick = false;
    Handler m_onEnter;
    Handler m_onExit;
    Handler m_onOutOfRange;
};

} // namespace zepra::framework
