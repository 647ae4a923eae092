/*
 * Construction does most of the work here: it makes sure the form has a vertical layout, builds
 * the band's widgets, measures a sample button to settle the sizes and puts the band in as the
 * first item. addButton, addDivider and addSeparator then append to one row in call order, using
 * the sizes left in m_metrics. Qt parents own the widgets, so the pointers kept here are good only
 * while the form lives.
 */
#include "ToolBarLayout.h"

#include "SpeedButton.h"

#include <QBoxLayout>
#include <QFrame>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace zepra::ui {

namespace {

constexpr int kTopStripHeight = 5;
constexpr int kBevelHeight = 3;
constexpr int kRowPadding = 2; // above and below the buttons

QWidget *whitePanel(const QString &name, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    // Without auto-fill the Window colour set below would not be painted.
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, Qt::white);
    panel->setPalette(colours);
    return panel;
}

} // namespace

ToolBarLayout::ToolBarLayout(QWidget *form) : ToolBarLayout(form, Metrics()) {}

ToolBarLayout::ToolBarLayout(QWidget *form, Metrics metrics) : m_metrics(metrics)
{
    m_formLayout = qobject_cast<QVBoxLayout *>(form->layout());
    if (!m_formLayout) {
        // Another kind of layout moves, with its widgets, into a panel
        // below the band.
        QWidget *content = nullptr;
        if (QLayout *existing = form->layout()) {
            content = new QWidget(form);
            // setLayout takes the layout off the form and moves its widgets to content. This must
            // come first: a widget holds one layout at a time, so the form could not accept the
            // new QVBoxLayout while the old one was installed.
            content->setLayout(existing);
        }
        m_formLayout = new QVBoxLayout(form);
        if (content)
            m_formLayout->addWidget(content);
    }
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(0);

    Panel_ToolBar = whitePanel(QStringLiteral("Panel_ToolBar"), form);
    Panel_TopToolBar = whitePanel(QStringLiteral("Panel_TopToolBar"), Panel_ToolBar);
    Panel_TopToolBar->setFixedHeight(kTopStripHeight);
    ToolBar1 = whitePanel(QStringLiteral("ToolBar1"), Panel_ToolBar);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(kBevelHeight);

    // The design sizes (26-pixel buttons) cannot show a glyph above a caption
    // at today's fonts: the buttons get the height they need and the band
    // grows with them.
    {
        // A child of ToolBar1, so it measures with the font and style that real buttons inherit;
        // it is deleted at the end of this block, before the row gets its layout.
        const std::unique_ptr<SpeedButton> probe(
            new SpeedButton(QString(), QStringLiteral("&Xg"), QString(), QString(), QStyle::SP_CustomBase, ToolBar1));
        m_metrics.buttonHeight = std::max(m_metrics.buttonHeight, probe->naturalHeight());
    }
    m_metrics.buttonWidth = std::max(m_metrics.buttonWidth, 0);
    m_metrics.buttonGap = std::max(m_metrics.buttonGap, 0);
    const int rowHeight = m_metrics.buttonHeight + 2 * kRowPadding;
    // With 26-pixel buttons the row takes 26 + 2 * 2 = 30 and the band 5 + 30 + 3 = 38, already
    // more than the default 37. A larger requested height is kept, and the stretch above
    // Bevel_Panel absorbs the surplus.
    m_metrics.panelHeight = std::max(m_metrics.panelHeight, kTopStripHeight + rowHeight + kBevelHeight);

    ToolBar1->setFixedHeight(rowHeight);
    m_buttons = new QHBoxLayout(ToolBar1);
    m_buttons->setContentsMargins(0, kRowPadding, 0, kRowPadding);
    m_buttons->setSpacing(m_metrics.buttonGap);
    m_buttons->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *band = new QVBoxLayout(Panel_ToolBar);
    band->setContentsMargins(0, 0, 0, 0);
    band->setSpacing(0);
    band->addWidget(Panel_TopToolBar);
    band->addWidget(ToolBar1);
    band->addStretch(1);
    band->addWidget(Bevel_Panel);
    Panel_ToolBar->setFixedHeight(m_metrics.panelHeight);
    Panel_ToolBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Index 0 keeps the band above whatever the form's layout already held.
    m_formLayout->insertWidget(0, Panel_ToolBar);
}

SpeedButton *ToolBarLayout::addButton(const QString &objectName, const QString &caption, const QString &hint,
                                      const QString &themeIcon, QStyle::StandardPixmap fallbackIcon)
{
    auto *button = new SpeedButton(objectName, caption, hint, themeIcon, fallbackIcon, ToolBar1);
    button->setFixedHeight(std::max(m_metrics.buttonHeight, button->naturalHeight()));
    // A caption that grows (a translation, a command that changes its word)
    // widens its button instead of shrinking its font, and the row keeps
    // the same gap between all of its buttons.
    button->setLeastWidth(m_metrics.buttonWidth);
    // Switching this on also restores the full-size font, which the fixed-width fitting in the
    // button's constructor may have shrunk.
    button->setWidthFollowsCaption(true);
    m_buttons->addWidget(button);
    return button;
}

QWidget *ToolBarLayout::addDivider(const QString &objectName, int width)
{
    auto *divider = new QFrame(ToolBar1);
    divider->setObjectName(objectName);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedSize(width, m_metrics.buttonHeight);
    m_buttons->addWidget(divider);
    return divider;
}

QWidget *ToolBarLayout::addSeparator(const QString &objectName, int width)
{
    auto *separator = new QWidget(ToolBar1);
    separator->setObjectName(objectName);
    separator->setFixedSize(width, m_metrics.buttonHeight);
    m_buttons->addWidget(separator);
    return separator;
}

} // namespace zepra::ui
