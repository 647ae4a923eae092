/*
 * Presents an exception as a modal message box, or as a list of accounting inconsistencies when
 * the message is an accounting error. Translate makes that choice and fills the memo with the text
 * obtained through the database. The raw message is kept beside it so that the copy command can
 * combine both. Widgets sit at fixed pixel positions in a frameless window, and their captions are
 * set in one place, at construction and again on a language change.
 */
#include "TF_Erro.h"

#include "src/host/ErrorTranslation.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/Dialogs.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <memory>

namespace zepra::library {

namespace {

constexpr int kWidth = 479;
constexpr int kHeight = 208;

// White with a thin frame: the dialog has no border of its own.
QPixmap background()
{
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x9a, 0xa5, 0xb1));
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so the full
    // size would fall outside the pixmap. With 479 - 1 the last column drawn is 478.
    painter.drawRect(0, 0, kWidth - 1, kHeight - 1);
    painter.setPen(QColor(0xd8, 0xde, 0xe4));
    // The rule lies at y = 208 - 44 = 164, between the memo, which ends at 18 + 138 = 156, and the
    // button, which starts at 208 - 36 = 172.
    painter.drawLine(1, kHeight - 44, kWidth - 2, kHeight - 44);
    return pixmap;
}

// The server may end its lines either way; the memo shows one line each.
QString memoLines(QString text)
{
    // The pair has to go first: replacing lone carriage returns first would turn one CRLF into two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TF_Erro::TF_Erro(db::Database &database, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_database(database)
{
    setObjectName(QStringLiteral("F_Erro"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);

    // Created before the other children, so it stays beneath them in the stacking order.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kWidth, kHeight);
    Image1->setPixmap(background());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(18, 18, 48, 48);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(82, 18, kWidth - 82 - 16, kHeight - 18 - 52);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    // The menu texts are empty here; retranslate fills them at the end of the constructor.
    Copiarinformaestcnicas1 = PopupMenu1->addItem(QStringLiteral("Copiarinformaestcnicas1"), QString(),
                                                  QKeySequence(), [this] { Copiarinformaestcnicas1Click(); });
    Fechar1 = PopupMenu1->addItem(QStringLiteral("Fechar1"), QString(), QKeySequence(Qt::Key_Return),
                                  [this] { SpeedButton1Click(); });
    // The memo's pop-up is the form's menu, not the editor's own.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); });

    SpeedButton1 = new ui::SpeedButton(QStringLiteral("SpeedButton1"), QString(), QString(), QString(),
                                       QStyle::SP_CustomBase, this);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setGeometry(kWidth - 16 - 75, kHeight - 36, 75, 26);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { SpeedButton1Click(); }); });

    retranslate();
}

void TF_Erro::Translate(const std::exception &E)
{
    const QString message = QString::fromUtf8(E.what());
    if (host::isAccountingError(message)) {
        mostraInconsistencias();
        return;
    }
    // Set only on this path, so an accounting error leaves the raw message of the last error shown
    // in place.
    sMensagemTecnica = message;
    Memo1->setPlainText(memoLines(host::mensagemErro(m_database.get(), message)));
    // An error raised while the form is open only brings the newer text.
    if (isVisible())
        return;
    // Blocks until SpeedButton1Click or another close ends the dialog. Qt rejects a recursive
    // exec, hence the visibility test above.
    exec();
}

void TF_Erro::mostraInconsistencias()
{
    db::Database &database = m_database.get();
    host::processaInconsistencias(database, [&database] {
        // Released before the inconsistencies are cleared.
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> screen(
            new TF_ProcessarContabilizacaoInconsistencia(database));
        // Closing first forces a fresh read, and the constructor does not open the query itself.
        // With no rows the screen is not shown.
        screen->Q_Inconsistencia->close();
        screen->Q_Inconsistencia->open();
        if (!screen->Q_Inconsistencia->isEmpty())
            screen->exec();
    });
}

void TF_Erro::SpeedButton1Click()
{
    // Ends the exec in Translate and hides the form without deleting it, so the same object serves
    // the next error. The menu's Fechar1 arrives here too.
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    ui::Dialogs::instance().setClipboardText(host::informacoesTecnicas(Memo1->toPlainText(), sMensagemTecnica));
}

void TF_Erro::showEvent(QShowEvent *event)
{
    // Centres the form on the usable part of its screen at each show. On an area of 1920 x 1040 at
    // the origin the top left corner becomes (720, 416). Moving before the base handler marks the
    // window as placed, so QDialog does not position it again.
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (where) {
        QRect frame(QPoint(), size());
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

void TF_Erro::changeEvent(QEvent *event)
{
    // Only a language change touches the captions. Other change events, such as the one from
    // setPalette in the constructor, can arrive before the widgets exist.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_Erro::retranslate()
{
    setWindowTitle(tr("Mensagem"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
    SpeedButton1->setCaption(tr("&OK"));
}

} // namespace zepra::library
