/*
 * Runs a small parameter dialog that ends in accept or reject. Both buttons reach their virtual
 * handlers through ui::UnhandledExceptions, and each handler takes the focus off the current field
 * before it ends the dialog. Key presses go through FormKeyPress first, where Enter is turned into
 * a move to the next field.
 */
#include "TFilter5.h"

#include "KeyPreview.h"

#include "EnterAsTab.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace zepra::framework {

namespace {

ui::ToolBarLayout::Metrics dialogMetrics()
{
    ui::ToolBarLayout::Metrics metrics;
    metrics.buttonWidth = 67;
    metrics.buttonHeight = 25;
    return metrics;
}

// Wider than the 67 set in dialogMetrics, so both commands have at least the same width.
constexpr int kCommandWidth = 76;

} // namespace

TFilter5::TFilter5(QWidget *parent)
    : QDialog(parent)
    , m_toolBar(this, dialogMetrics())
{
    setObjectName(QStringLiteral("Filter5"));
    SpeedButton2 = m_toolBar.addButton(QStringLiteral("SpeedButton2"), QString(), QString(),
                                       QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton);
    SpeedButton2->setLeastWidth(kCommandWidth);
    SpeedButton1 = m_toolBar.addButton(QStringLiteral("SpeedButton1"), QString(), QString(),
                                       QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton);
    SpeedButton1->setLeastWidth(kCommandWidth);
    // Needs both buttons to exist, since it uses them unchecked. Called from a constructor it runs
    // this class's version only, so a descendant sets its own texts in its own constructor.
    retranslateUi();

    connect(SpeedButton2, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { SpeedButton2Click(); }); });
    connect(SpeedButton1, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { SpeedButton1Click(); }); });

    new KeyPreview(this, [this](QKeyEvent *event) { return FormKeyPress(event); });
}

TFilter5::~TFilter5() = default;

void TFilter5::clearActiveControl()
{
    // A button triggered by its shortcut need not take the focus, so the field would otherwise get
    // no focus-out before the dialog ends and its edit could be missed by the caller.
    if (QWidget *control = focusWidget())
        control->clearFocus();
}

void TFilter5::SpeedButton2Click()
{
    clearActiveControl();
    accept();
}

void TFilter5::SpeedButton1Click()
{
    clearActiveControl();
    reject();
}

bool TFilter5::FormKeyPress(QKeyEvent *event)
{
    return handleEnterAsTab(this, event, EnterAsTabRule::Filter);
}

void TFilter5::retranslateUi()
{
    SpeedButton2->setCaption(tr("&OK"));
    SpeedButton1->setCaption(tr("&Cancela"));
}

void TFilter5::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}


} // namespace zepra::framework
