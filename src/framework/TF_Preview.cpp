/*
 * Shows a report in a modal, maximised window where it can be paged, zoomed and printed. Execute
 * stores the report and runs the dialog; showEvent resets the state through FormShow and focuses
 * the page box, and that entry makes generate fill the viewer. From then on the buttons, menu
 * items and page-box keys move the viewer, whose signals write the page number and status back to
 * the window. eventFilter uses m_inPageBox and m_returnToWindow to tell a real entry into the page
 * box from the window merely regaining the activation.
 */
#include "TF_Preview.h"

#include "NumEdit.h"
#include "TF_Relatorio_Default5.h"
#include "src/platform/report/ReportLayout.h"
#include "src/platform/report/ReportViewer.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QShowEvent>
#include <stdexcept>

namespace zepra::framework {

namespace {

// Multiplies the scroll bar's single step for Page Up and Page Down. With a step of 20 one press
// moves 200 pixels.
constexpr int kPageScrollLines = 10;

// The zoom choices, in the order of the list; the handler compares texts.
const QString kLarguraDaPagina = QStringLiteral("Largura da Página");
const QString kPaginaInteira = QStringLiteral("Página Inteira");
const QString kTamanhoNormal = QStringLiteral("Tamanho Normal");
// Each entry must be a whole number followed by exactly one character, because the change handler
// cuts off the last character and converts the rest.
const QStringList kPercentuais = {QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                                  QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")};

// The button starts without caption or hint; retranslateUi sets the hint, so a new page button
// needs a line there too.
ui::SpeedButton *pageButton(const QString &name, const QString &themeIcon, QStyle::StandardPixmap fallback,
                            QWidget *parent)
{
    auto *button = new ui::SpeedButton(name, QString(), QString(), themeIcon, fallback, parent);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(24, 24);
    return button;
}

// A lowered panel with its title above the controls.
QFrame *titledPanel(const QString &name, QLabel *&title, const QString &titleName, QWidget *parent,
                    QHBoxLayout *&row)
{
    // title and row are results for the caller: the label, whose text retranslateUi sets, and the
    // empty row that takes the controls. The panel owns both, so the caller must not delete them.
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 1, 4, 2);
    column->setSpacing(1);
    title = new QLabel(panel);
    title->setObjectName(titleName);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // Created without a parent; addLayout below hands it over to the column.
    row = new QHBoxLayout;
    row->setSpacing(2);
    column->addLayout(row);
    return panel;
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent)
    : QDialog(parent)
    , m_toolBar(this, ui::ToolBarLayout::Metrics{55, 87, 50})
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(800, 600);
    // The 800 by 600 above is therefore the size the window takes when the user restores it from
    // maximised.
    setWindowState(windowState() | Qt::WindowMaximized);

    // Must come before the connections below, since it creates the buttons, the page box and the
    // zoom list that they dereference.
    buildToolBar();

    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    // The keyboard stays in the page box, whose keys drive the viewer.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    // The stretch of 1 gives the viewer all the height that the tool bar and the fixed status line
    // leave over.
    m_toolBar.formLayout()->addWidget(ppViewer1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto *statusRow = new QHBoxLayout(Panel1);
    statusRow->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    statusRow->addWidget(L_Status);
    m_toolBar.formLayout()->addWidget(Panel1);

    // The lambdas capture only this and read the action member when they run, so it does not
    // matter that the member is still null while addItem is being called. The empty texts are
    // filled in by retranslateUi.
    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_P),
                                   [this] { Imprime1Click(Imprime1); });
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    Irparapgina1 = PopupMenu1->addItem(QStringLiteral("Irparapgina1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_G),
                                       [this] { Irparapgina1Click(Irparapgina1); });
    Zoom1 = PopupMenu1->addItem(QStringLiteral("Zoom1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Z),
                                [this] { Zoom1Click(Zoom1); });
    PopupMenu1->addSeparatorItem(QStringLiteral("N2"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QString(), QKeySequence(Qt::Key_Escape),
                                [this] { Sair1Click(Sair1); });

    // Connects a button to a handler with the button itself as Sender. The handlers are virtual,
    // so the call through the member pointer reaches a descendant's override. The handler runs
    // inside UnhandledExceptions::run because an exception must not travel through Qt's signal and
    // event delivery.
    const auto onClick = [this](ui::SpeedButton *button, void (TF_Preview::*handler)(QObject *)) {
        connect(button, &QAbstractButton::clicked, this,
                [this, button, handler] { ui::UnhandledExceptions::run([&] { (this->*handler)(button); }); });
    };
    onClick(B_Sair, &TF_Preview::B_SairClick);
    onClick(B_Imprime, &TF_Preview::B_ImprimeClick);
    onClick(SpeedButton3, &TF_Preview::SpeedButton3Click);
    onClick(SpeedButton4, &TF_Preview::SpeedButton4Click);
    onClick(SpeedButton5, &TF_Preview::SpeedButton5Click);
    onClick(SpeedButton6, &TF_Preview::SpeedButton6Click);

    // The page box runs its handlers through the error handler itself.
    NumEdit1->setOnEnter([this](TNumEdit &edit) {
        // The event filter sees a focus event before the box does, so m_returnToWindow already
        // describes this entry when the handler runs.
        if (!m_returnToWindow)
            NumEdit1Enter(&edit);
    });
    NumEdit1->setOnExit([this](TNumEdit &edit) { NumEdit1Exit(&edit); });
    NumEdit1->installEventFilter(this);
    // Filtered only for the menu shortcuts; the focus and key handling in eventFilter is for the
    // page box alone.
    AdrockComboBox1->installEventFilter(this);
    // A choice of the user's, not one made in code, is a change.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            [this] { ui::UnhandledExceptions::run([this] { AdrockComboBox1Change(AdrockComboBox1); }); });
    connect(ppViewer1, &report::ReportViewer::pageChanged, this,
            [this] { ui::UnhandledExceptions::run([this] { ppViewer1PageChange(ppViewer1); }); });
    connect(ppViewer1, &report::ReportViewer::statusChanged, this,
            [this] { ui::UnhandledExceptions::run([this] { ppViewer1StatusChange(ppViewer1); }); });

    setTabOrder(NumEdit1, AdrockComboBox1);
    // Comes last because it dereferences every button, label and menu item made above. Called from
    // the constructor, it runs this class's version, not a descendant's override.
    retranslateUi();
}

TF_Preview::~TF_Preview() = default;

// Builds the bar from left to right: exit, print, a divider, then one panel holding the paging and
// zoom groups. It leaves captions and hints empty for retranslateUi and makes no connections,
// which the constructor does afterwards.
void TF_Preview::buildToolBar()
{
    B_Sair = m_toolBar.addButton(QStringLiteral("B_Sair"), QString(), QString(), QStringLiteral("application-exit"),
                                 QStyle::SP_DialogCloseButton);
    B_Imprime = m_toolBar.addButton(QStringLiteral("B_Imprime"), QString(), QString(),
                                    QStringLiteral("document-print"), QStyle::SP_DialogSaveButton);
    for (ui::SpeedButton *button : {B_Sair, B_Imprime})
        button->setIconSize(QSize(24, 24));
    ToolButton7 = m_toolBar.addDivider(QStringLiteral("ToolButton7"));

    Panel4 = new QWidget(m_toolBar.ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *panels = new QHBoxLayout(Panel4);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(6);
    Panel4->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_toolBar.buttonLayout()->addWidget(Panel4);

    // Used for both panels in turn. The paging controls must be added before the second
    // titledPanel call points it at the zoom panel's row.
    QHBoxLayout *row = nullptr;
    Panel2 = titledPanel(QStringLiteral("Panel2"), Label2, QStringLiteral("Label2"), Panel4, row);
    SpeedButton3 = pageButton(QStringLiteral("SpeedButton3"), QStringLiteral("go-first"),
                              QStyle::SP_MediaSkipBackward, Panel2);
    SpeedButton4 = pageButton(QStringLiteral("SpeedButton4"), QStringLiteral("go-previous"),
                              QStyle::SP_MediaSeekBackward, Panel2);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setAlignment(Qt::AlignHCenter);
    // Only hides decimals as far as this code relies on it; NumEdit1Exit still checks the value
    // for a fraction.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(60);
    SpeedButton5 = pageButton(QStringLiteral("SpeedButton5"), QStringLiteral("go-next"),
                              QStyle::SP_MediaSeekForward, Panel2);
    SpeedButton6 = pageButton(QStringLiteral("SpeedButton6"), QStringLiteral("go-last"),
                              QStyle::SP_MediaSkipForward, Panel2);
    // The order here is the order on screen, with the page box between the backward and the
    // forward buttons.
    for (QWidget *control : std::initializer_list<QWidget *>{SpeedButton3, SpeedButton4, NumEdit1, SpeedButton5,
                                                             SpeedButton6})
        row->addWidget(control);
    panels->addWidget(Panel2);

    Panel3 = titledPanel(QStringLiteral("Panel3"), Label3, QStringLiteral("Label3"), Panel4, row);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    // Page width must stay first, because FormShow selects index 0 to match the viewer's initial
    // zoom.
    AdrockComboBox1->addItems(QStringList{kLarguraDaPagina, kPaginaInteira, kTamanhoNormal} + kPercentuais);
    AdrockComboBox1->setMinimumWidth(140);
    row->addWidget(AdrockComboBox1);
    panels->addWidget(Panel3);
}

void TF_Preview::retranslateUi()
{
    setWindowTitle(tr("Visualização"));
    B_Sair->setCaption(tr("&Sair"));
    B_Sair->setHint(tr("Fechar a janela"));
    B_Imprime->setCaption(tr("&Imprime"));
    B_Imprime->setHint(tr("Imprimir o relatório"));
    Label2->setText(tr("Paginação"));
    SpeedButton3->setHint(tr("Primeira página"));
    SpeedButton4->setHint(tr("Página anterior"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    SpeedButton5->setHint(tr("Próxima página"));
    SpeedButton6->setHint(tr("Última página"));
    Label3->setText(tr("Zoom"));
    AdrockComboBox1->setToolTip(tr("Zoom"));
    Imprime1->setText(tr("Imprime"));
    Irparapgina1->setText(tr("Ir para página ..."));
    Zoom1->setText(tr("Zoom"));
    Sair1->setText(tr("Sair"));
    // The zoom items stay as they are: the change handler tells them apart
    // by their text.
}

// Only the address of the report is kept, and generation waits until the page box is entered.
// Clearing the viewer first keeps a document from an earlier run from showing until then. The call
// blocks in exec until the window closes.
void TF_Preview::Execute(report::ReportLayout &Report)
{
    m_report = &Report;
    ppViewer1->clearDocument();
    exec();
}

void TF_Preview::generate()
{
    // Also returns when the window is shown without Execute having supplied a report.
    if (Executed || !m_report)
        return;
    ppViewer1->setDocument(generateReport(*m_report));
    // Set only after the document is in the viewer. If generateReport throws, the flag stays false
    // and the next real entry into the page box, or the print button, tries again.
    Executed = true;
}

// Runs at each show made by the program. Clearing Executed lets a window that is run again
// generate its new report instead of keeping the old one.
void TF_Preview::FormShow()
{
    Executed = false;
    // Makes the first focus count as an entry although its reason is the window activation:
    // m_inPageBox is false, so m_returnToWindow becomes false and NumEdit1Enter runs. Left true
    // from an earlier run, it would suppress the generation.
    m_inPageBox = false;
    // Matches the viewer's own initial setting; no change to run.
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
}

void TF_Preview::B_SairClick(QObject *)
{
    close();
}

void TF_Preview::B_ImprimeClick(QObject *)
{
    // Does nothing when the report is already in the viewer. After a failed generation it tries
    // once more, and a new failure leaves here before anything is printed.
    generate();
    printDocument(ppViewer1->document(), this);
}

void TF_Preview::SpeedButton3Click(QObject *)
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click(QObject *)
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click(QObject *)
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click(QObject *)
{
    ppViewer1->lastPage();
}

void TF_Preview::NumEdit1Enter(QObject *)
{
    generate();
}

// Runs when the box is left and, through NumEdit1KeyDown, on Enter. For example, 2.5 becomes
// "2.5", fails the conversion and raises the error; 3000000000 fails too, being above the largest
// int; 0 converts but is below 1, so the current page comes back without a message.
void TF_Preview::NumEdit1Exit(QObject *)
{
    // The value goes through its text, so a fraction or a number beyond
    // the integers is refused as the conversion would refuse it.
    const QString text = QLocale::c().toString(NumEdit1->Value(), 'g', 15);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok || page < 1) {
        // The box is restored before the throw, so the refused number is gone by the time the
        // error is shown. Without a current page there is nothing to restore and the typed number
        // stays.
        if (ppViewer1->absolutePageNo() > 0)
            NumEdit1->setValue(ppViewer1->absolutePageNo());
        if (!ok) {
            QString shown = text;
            // The C locale wrote a point; the message shows the number with the separator the box
            // uses.
            shown.replace(QLatin1Char('.'), TNumEdit::decimalSeparator());
            throw std::runtime_error(tr("'%1' não é um valor inteiro válido.").arg(shown).toStdString());
        }
        return;
    }
    ppViewer1->gotoPage(page);
    // A number past the last page lands on the last page.
    if (ppViewer1->absolutePageNo() > 0)
        NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::NumEdit1KeyDown(QObject *Sender, QKeyEvent *Key)
{
    QScrollBar *vertical = ppViewer1->verticalScrollBar();
    QScrollBar *horizontal = ppViewer1->horizontalScrollBar();
    // Keeps only Shift, Ctrl and Alt, so the keypad flag does not matter and Ctrl+Home on the
    // keypad works as well. Ctrl+Shift+End is not Ctrl alone and scrolls to the bottom of the
    // page.
    const auto held = Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrlAlone = held == Qt::ControlModifier;
    switch (Key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        if (vertical->value() != vertical->minimum()) {
            // The scroll bar clamps the value to its range. At 150 with a step of 20 the target is
            // -50 and the bar stops at a minimum of 0; only the next press turns the page.
            vertical->setValue(vertical->value() - kPageScrollLines * vertical->singleStep());
        } else if (ppViewer1->absolutePageNo() > 1) {
            ppViewer1->priorPage();
            // Read after the page has turned, so that the position is set on the previous page and
            // not on the one being left.
            vertical->setValue(vertical->maximum());
        }
        break;
    case Qt::Key_PageDown:
        // Also when the whole page fits (nothing to scroll): the key turns
        // the page, as Page Up does.
        if (vertical->value() != vertical->maximum()) {
            // Clamped at the maximum in the same way, so the bottom of the page is shown before a
            // further press turns it. On the last page, already at the bottom, the key does
            // nothing.
            vertical->setValue(vertical->value() + kPageScrollLines * vertical->singleStep());
        } else if (ppViewer1->absolutePageNo() < ppViewer1->pageCount()) {
            ppViewer1->nextPage();
            vertical->setValue(vertical->minimum());
        }
        break;
    case Qt::Key_End:
        if (ctrlAlone)
            ppViewer1->lastPage();
        else
            vertical->setValue(vertical->maximum());
        break;
    case Qt::Key_Home:
        if (ctrlAlone)
            ppViewer1->firstPage();
        else
            vertical->setValue(vertical->minimum());
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::AdrockComboBox1Change(QObject *)
{
    const QString choice = AdrockComboBox1->currentText();
    if (choice == kLarguraDaPagina) {
        ppViewer1->setZoomSetting(report::ReportViewer::ZoomSetting::PageWidth);
    } else if (choice == kPaginaInteira) {
        ppViewer1->setZoomSetting(report::ReportViewer::ZoomSetting::WholePage);
    } else if (choice == kTamanhoNormal) {
        ppViewer1->setZoomPercentage(100);
    } else if (kPercentuais.contains(choice)) {
        // "75%" loses its last character and becomes 75.
        ppViewer1->setZoomPercentage(choice.chopped(1).toInt());
    }
    // Gives the keyboard back to the page box so that its keys turn pages again. This counts as a
    // new entry, but generate returns at once when the report is already there.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::ppViewer1PageChange(QObject *)
{
    // Keeps the box in step whichever way the page changed: button, key or typed number.
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(QObject *)
{
    L_Status->setText(ppViewer1->status());
}

void TF_Preview::Imprime1Click(QObject *)
{
    // Clicking the button instead of calling the handler keeps one path for menu and mouse,
    // including the error handling, and does nothing while the button is disabled.
    B_Imprime->click();
}

void TF_Preview::Irparapgina1Click(QObject *)
{
    // The shortcut reason is not a window-only one, so coming from another control counts as an
    // entry.
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Zoom1Click(QObject *)
{
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Sair1Click(QObject *)
{
    B_Sair->click();
}

void TF_Preview::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TF_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show that comes from the window system, such as restoring a minimised window, must not
    // reset the state, or the report would be generated again.
    if (event->spontaneous())
        return;
    // Must come before the focus is set, since it clears the two flags that decide whether that
    // focus generates the report.
    ui::UnhandledExceptions::run([this] { FormShow(); });
    // The first control takes the focus as the window opens; entering it
    // generates the report.
    NumEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NumEdit1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The window losing and regaining the activation (an error box over
        // it, another program) neither leaves nor enters the box: a failed
        // generation must not run again as the error box closes.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool windowOnly = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusIn) {
            // Examples: Tab to the zoom list clears m_inPageBox, so coming back is an entry. An
            // error box takes the focus with the window activation as reason, so m_inPageBox stays
            // true and the return sets m_returnToWindow, which skips NumEdit1Enter.
            m_returnToWindow = m_inPageBox && windowOnly;
            m_inPageBox = true;
        } else if (!windowOnly) {
            m_inPageBox = false;
        }
    }
    if (event->type() == QEvent::ShortcutOverride && (watched == NumEdit1 || watched == AdrockComboBox1)) {
        // The window's menu keys (Ctrl+Z among them) win over the control's
        // own editing keys.
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QAction *item : {Imprime1, Irparapgina1, Zoom1, Sair1}) {
            if (item->shortcuts().contains(pressed)) {
                // Left unaccepted and kept from the control, the event lets Qt go on to trigger
                // the menu action. Had the control accepted it, the key would arrive as ordinary
                // input.
                event->ignore();
                return true;
            }
        }
    }
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter can raise the conversion error of NumEdit1Exit, which must be dealt with here and
        // not pass through Qt's event delivery. The key is not consumed, so digits and editing
        // keys still reach the box.
        ui::UnhandledExceptions::run([this, key] { NumEdit1KeyDown(NumEdit1, key); });
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zepra::framework
