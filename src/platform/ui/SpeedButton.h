#pragma once

#include <QStyle>
#include <QToolButton>

namespace zepra::ui {

// A toolbar command: flat, glyph above a bold navy caption, "&" in the
// caption marks the accelerator (Alt+letter), the hint is the tool tip.
// The glyph comes from the system icon theme, or from Qt's standard icons
// when the theme has none.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    SpeedButton(const QString &objectName, const QString &caption, const QString &hint,
                const QString &themeIcon = QString(),
                QStyle::StandardPixmap fallbackIcon = QStyle::SP_CustomBase, QWidget *parent = nullptr);

    // Caption and hint can change at run time (translation).
    // A caption wider than the button is drawn in a smaller font, unless
    // the button's width follows its caption.
    void setCaption(const QString &caption);
    void setHint(const QString &hint) { setToolTip(hint); }
    // The width a button needs to show caption at the full-size font.
    int captionWidth(const QString &caption) const;

    // A toolbar command: the button is as wide as its caption needs at the
    // full-size font, and never narrower than leastWidth, so that every
    // caption of a row shows at the same size.
    void setWidthFollowsCaption(bool follows);
    bool widthFollowsCaption() const { return m_followsCaption; }
    // Room kept whatever the caption (another caption the button shows, a
    // design width); 0 for none.
    void setLeastWidth(int width);
    int leastWidth() const { return m_leastWidth; }

    // The height that shows the glyph above a caption line at the button's
    // font; the button is made this tall.
    int naturalHeight() const;

protected:
    bool event(QEvent *event) override;

private:
    void fitCaption();
    QFont m_captionFont; // the full-size caption font
    bool m_followsCaption = false;
    int m_leastWidth = 0;
};

} // namespace zepra::ui
