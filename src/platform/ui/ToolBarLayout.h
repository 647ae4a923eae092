#pragma once

#include <QString>
#include <QStyle>

class QFrame;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace zepra::ui {

class SpeedButton;

// The band every screen carries at its top: a white panel (Panel_ToolBar)
// with a thin white strip (Panel_TopToolBar), the row of buttons (ToolBar1)
// and a bottom line (Bevel_Panel). Building it gives the form a vertical
// layout with no margins whose first item is the band; the screen adds its
// own widgets to formLayout() below it.
class ToolBarLayout {
public:
    struct Metrics {
        int panelHeight = 37;
        // Buttons are as wide as their captions need, and at least this.
        int buttonWidth = 0;
        int buttonHeight = 26;
        // Between neighbouring buttons, and between a button and a divider.
        int buttonGap = 8;
    };

    explicit ToolBarLayout(QWidget *form);
    ToolBarLayout(QWidget *form, Metrics metrics);
    ToolBarLayout(const ToolBarLayout &) = delete;
    ToolBarLayout &operator=(const ToolBarLayout &) = delete;

    QWidget *Panel_ToolBar = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QWidget *ToolBar1 = nullptr;
    QFrame *Bevel_Panel = nullptr;

    // Appends a button to ToolBar1 (owned by it); its width follows its
    // caption, so every caption shows at the same font.
    SpeedButton *addButton(const QString &objectName, const QString &caption, const QString &hint,
                           const QString &themeIcon = QString(),
                           QStyle::StandardPixmap fallbackIcon = QStyle::SP_CustomBase);
    // Appends a divider between groups: an upright line in the middle of
    // its width.
    QWidget *addDivider(const QString &objectName, int width = 8);
    // Appends an empty gap (the room before the first button).
    QWidget *addSeparator(const QString &objectName, int width);

    QVBoxLayout *formLayout() const { return m_formLayout; }
    QHBoxLayout *buttonLayout() const { return m_buttons; }
    const Metrics &metrics() const { return m_metrics; }

private:
    Metrics m_metrics;
    QVBoxLayout *m_formLayout = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};

} // namespace zepra::ui
