#include "SpeedButton.h"

#include <QEvent>
#include <QIcon>
#include <QShortcutEvent>
#include <QStyleOptionToolButton>
#include <algorithm>

namespace zepra::ui {

namespace {

const QColor kCaptionColor(0x00, 0x00, 0x80);
constexpr int kButtonWidth = 65;
constexpr int kGlyphSize = 16;
constexpr int kCaptionMargin = 3;
constexpr double kSmallestPointSize = 6.0;

} // namespace

SpeedButton::SpeedButton(const QString &objectName, const QString &caption, const QString &hint,
                         const QString &themeIcon, QStyle::StandardPixmap fallbackIcon, QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(objectName);
    setText(caption);
    setToolTip(hint);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A toolbar command never takes the focus: the control being edited keeps
    // it (and its pending text) while the command runs.
    setFocusPolicy(Qt::NoFocus);

    m_captionFont = font();
    m_captionFont.setBold(true);
    setFont(m_captionFont);
    QPalette colours = palette();
    colours.setColor(QPalette::Active, QPalette::ButtonText, kCaptionColor);
    colours.setColor(QPalette::Inactive, QPalette::ButtonText, kCaptionColor);
    setPalette(colours);

    setIconSize(QSize(kGlyphSize, kGlyphSize));
    QIcon glyph;
    if (!themeIcon.isEmpty())
        glyph = QIcon::fromTheme(themeIcon);
    if (glyph.isNull() && fallbackIcon != QStyle::SP_CustomBase)
        glyph = style()->standardIcon(fallbackIcon, nullptr, this);
    setIcon(glyph);

    setFixedSize(kButtonWidth, naturalHeight());
    fitCaption();
}

void SpeedButton::setCaption(const QString &caption)
{
    setText(caption);
    fitCaption();
}

void SpeedButton::setWidthFollowsCaption(bool follows)
{
    m_followsCaption = follows;
    fitCaption();
}

void SpeedButton::setLeastWidth(int width)
{
    m_leastWidth = std::max(width, 0);
    fitCaption();
}

void SpeedButton::fitCaption()
{
    if (m_followsCaption) {
        setFont(m_captionFont);
        const int wanted = std::max({m_leastWidth, captionWidth(text()), kGlyphSize + 2 * kCaptionMargin});
        if (width() != wanted || minimumWidth() != wanted || maximumWidth() != wanted)
            setFixedWidth(wanted);
        return;
    }
    QString shown = text();
    shown.remove(QLatin1Char('&'));
    // A screen may widen a button for a longer caption.
    const int room = std::max(width(), kButtonWidth) - 2 * kCaptionMargin;
    QFont fitted = m_captionFont;
    while (QFontMetrics(fitted).horizontalAdvance(shown) > room && fitted.pointSizeF() > kSmallestPointSize)
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    setFont(fitted);
}

int SpeedButton::captionWidth(const QString &caption) const
{
    QString shown = caption;
    shown.remove(QLatin1Char('&'));
    return QFontMetrics(m_captionFont).horizontalAdvance(shown) + 2 * kCaptionMargin;
}

int SpeedButton::naturalHeight() const
{
    // The glyph sits above the caption, so the button is as tall as both
    // need at the platform font; a button without a glyph keeps the room,
    // so a row of buttons stays even.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.toolButtonStyle = Qt::ToolButtonTextUnderIcon;
    const QString sample = text().isEmpty() ? QStringLiteral("Xg") : text();
    const int textHeight = fontMetrics().size(Qt::TextShowMnemonic, sample).height();
    const QSize content(kButtonWidth, kGlyphSize + 4 + textHeight);
    return style()->sizeFromContents(QStyle::CT_ToolButton, &option, content, this).height();
}

bool SpeedButton::event(QEvent *event)
{
    // The accelerator clicks at once, as a toolbar button does, instead of
    // the delayed animated click of a push button.
    if (event->type() == QEvent::Shortcut) {
        auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (!shortcut->isAmbiguous() && isEnabled()) {
            click();
            return true;
        }
    }
    // A button whose width follows its caption sets that width itself.
    if (event->type() == QEvent::Resize && !m_followsCaption)
        fitCaption();
    return QToolButton::event(event);
}

} // namespace zepra::ui
