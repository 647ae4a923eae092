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
        int buttonWidth = 65;
        int buttonHeight = 26;
    };

    explicit ToolBarLayout(QWidget *form);
    ToolBarLayout(QWidget *form, Metrics metrics);
    ToolBarLayout(const ToolBarLayout &) = delete;
    ToolBarLayout &operator=(const ToolBarLayout &) = delete;

    QWidget *Panel_ToolBar = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QWidget *ToolBar1 = nullptr;
    QFrame *Bevel_Panel = nullptr;

    // Appends a button to ToolBar1 (owned by it).
    SpeedButton *addButton(const QString &objectName, const QString &caption, const QString &hint,
                           const QString &themeIcon = QString(),
                           QStyle::StandardPixmap fallbackIcon = QStyle::SP_CustomBase);
    // Appends an empty gap (a divider between groups is 8 pixels wide).
    QWidget *addDivider(const QString &objectName, int width = 8);

    QVBoxLayout *formLayout() const { return m_formLayout; }
    QHBoxLayout *buttonLayout() const { return m_buttons; }
    const Metrics &metrics() const { return m_metrics; }

private:
    Metrics m_metrics;
    QVBoxLayout *m_formLayout = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};

} // namespace zepra::ui
