/*
 * Runs the criteria dialog of a browse: the criteria are rows of Q_Criterio, edited in a scrolling
 * list of panels and handed to applyFilter once the dialog is accepted. Filtro drives it, from
 * loading the field names of MTable to turning the outcome into OK, a message or an abort. Signals
 * of Q_Criterio lead to refreshPanels, which places one live panel with the data controls among
 * label-only panels. In the other direction, eventFilter turns a click on a label-only panel into
 * a row move. Text still in a focused edit has to be written before a move, an insertion or the
 * final post.
 */
#include "TF_FiltroGlobal2.h"

#include "FilterCriteria.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DBComboBox.h"
#include "src/platform/ui/DBEdit.h"
#include "src/platform/ui/Dialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace zepra::framework {

namespace {

// Column widths of a criterion panel, shared by the header and the panels.
constexpr int kConectorColumn = 52;
constexpr int kCampoColumn = 170;
constexpr int kOperadorColumn = 120;
constexpr int kValorColumn = 150;
constexpr int kColumnSpacing = 4;
constexpr int kPanelHeight = 30;
constexpr int kVisiblePanels = 8;

// Label-only panels carry their row and their labels carry a column, so eventFilter can tell from
// the clicked widget which criterion and which control are meant.
const char *const kRowProperty = "criterionRow";
const char *const kColumnProperty = "criterionColumn";

// The operators offered, in the list's (sorted) order.
const QStringList kOperatorNames{
    QStringLiteral("CONTENDO"),    QStringLiteral("DENTRO"), QStringLiteral("DIFERENTE"),
    QStringLiteral("ENTRE"),       QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"),
    QStringLiteral("INICIADO"),    QStringLiteral("MAIOR"),  QStringLiteral("MAIOR IGUAL"),
    QStringLiteral("MENOR"),       QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO"),
};

const QString kConector = QStringLiteral("CONECTOR");
const QString kCampo = QStringLiteral("CAMPO");
const QString kOperador = QStringLiteral("OPERADOR");
const QString kValor1 = QStringLiteral("VALOR1");
const QString kValor2 = QStringLiteral("VALOR2");

// These two tables run in parallel by column, from 0 for CONECTOR to 4 for VALOR2. The controls
// arrays in the constructor and in eventFilter follow the same order, so a column moved here has
// to move there too, or labels and controls would show different fields.
const int kColumnWidths[] = {kConectorColumn, kCampoColumn, kOperadorColumn, kValorColumn, kValorColumn};
const QString *const kColumnFields[] = {&kConector, &kCampo, &kOperador, &kValor1, &kValor2};

QHBoxLayout *panelLayout(QWidget *panel)
{
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(kColumnSpacing);
    return layout;
}

// Empties the kept values when Filtro ends, also on an error.
struct ClearOnExit {
    // Held by reference, so the values must outlive this object; in Filtro they are a member and
    // the object ends with the call.
    ParameterValues &values;
    ~ClearOnExit() { values.clear(); }
};

} // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(db::Database &database, QWidget *parent)
    : QDialog(parent)
    , m_toolBar(this)
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    // A fixed single border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    Q_Criterio = new db::Query(database, this);
    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    QryTeste = new db::Query(database, this);
    QryTeste->setObjectName(QStringLiteral("QryTeste"));

    B_OK = m_toolBar.addButton(QStringLiteral("B_OK"), QString(), QString(), QStringLiteral("dialog-ok"),
                               QStyle::SP_DialogOkButton);
    B_Cancela = m_toolBar.addButton(QStringLiteral("B_Cancela"), QString(), QString(),
                                    QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(8, 6, 8, 8);
    bodyLayout->setSpacing(4);
    m_toolBar.formLayout()->addWidget(body);

    // Header: the title and the captions over the panel's columns.
    Panel2 = new QFrame(body);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *headerLayout = new QVBoxLayout(Panel2);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(2);
    Label1 = new QLabel(Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    headerLayout->addWidget(Label1);
    auto *captions = new QWidget(Panel2);
    auto *captionLayout = panelLayout(captions);
    captionLayout->setContentsMargins(9, 0, 9, 0);
    captionLayout->addSpacing(kConectorColumn);
    Label2 = new QLabel(captions);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFixedWidth(kCampoColumn);
    Label3 = new QLabel(captions);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFixedWidth(kOperadorColumn);
    Label4 = new QLabel(captions);
    Label4->setObjectName(QStringLiteral("Label4"));
    captionLayout->addWidget(Label2);
    captionLayout->addWidget(Label3);
    captionLayout->addWidget(Label4, 1);
    headerLayout->addWidget(captions);
    bodyLayout->addWidget(Panel2);

    // The criterion being edited: its panel carries the data controls.
    m_livePanel = new QFrame;
    m_livePanel->setObjectName(QStringLiteral("DBCtrlGrid1Panel"));
    m_livePanel->setFrameShape(QFrame::Box);
    m_livePanel->setFixedHeight(kPanelHeight);
    auto *liveLayout = panelLayout(m_livePanel);
    DBComboBox3 = new ui::DBComboBox(m_livePanel);
    DBComboBox3->setObjectName(QStringLiteral("DBComboBox3"));
    DBComboBox3->addItems({QStringLiteral("E"), QStringLiteral("OU")});
    DBComboBox1 = new ui::DBComboBox(m_livePanel);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox2 = new ui::DBComboBox(m_livePanel);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->addItems(kOperatorNames);
    DBEdit1 = new ui::DBEdit(m_livePanel);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(kValorWidth);
    DBEdit2 = new ui::DBEdit(m_livePanel);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setMaxLength(kValorWidth);
    // Matches the IGUAL operator a new row starts with, which takes no second value; DBEdit2Click
    // switches the cursor for ENTRE.
    DBEdit2->setCursor(Qt::ForbiddenCursor);
    QWidget *controls[] = {DBComboBox3, DBComboBox1, DBComboBox2, DBEdit1, DBEdit2};
    // The widths come from the table that makeImagePanel also uses, so a column stays in place
    // when a row changes from labels to controls.
    for (int c = 0; c < 5; ++c) {
        controls[c]->setFixedWidth(kColumnWidths[c]);
        liveLayout->addWidget(controls[c]);
    }
    liveLayout->addStretch();

    DBCtrlGrid1 = new QScrollArea(body);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBCtrlGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBCtrlGrid1->setWidgetResizable(true);
    m_panelsHost = new QWidget;
    m_panelsLayout = new QVBoxLayout(m_panelsHost);
    m_panelsLayout->setContentsMargins(0, 0, 0, 0);
    m_panelsLayout->setSpacing(0);
    // The live panel was created before its host existed. From here the host owns it, and
    // refreshPanels only moves it within the layout.
    m_livePanel->setParent(m_panelsHost);
    DBCtrlGrid1->setWidget(m_panelsHost);
    // Gives 52 + 170 + 120 + 2 * 150 + 4 * 4 + 10 = 668 pixels: five columns, the four gaps
    // between them, and room for the side margins and border. The horizontal scroll bar is off, so
    // a sum that is too small would cut off the last column.
    const int panelsWidth = kConectorColumn + kCampoColumn + kOperadorColumn + 2 * kValorColumn + 4 * kColumnSpacing + 10;
    DBCtrlGrid1->setFixedSize(panelsWidth + DBCtrlGrid1->verticalScrollBar()->sizeHint().width()
                                  + 2 * DBCtrlGrid1->frameWidth(),
                              kVisiblePanels * kPanelHeight + 2 * DBCtrlGrid1->frameWidth());
    bodyLayout->addWidget(DBCtrlGrid1);

    // Only insert and delete; a deletion asks nothing.
    DBNavigator1 = new QWidget(body);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto *navigatorLayout = new QHBoxLayout(DBNavigator1);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    navigatorLayout->setSpacing(0);
    DBNavigator1Insert = new QToolButton(DBNavigator1);
    DBNavigator1Insert->setObjectName(QStringLiteral("DBNavigator1Insert"));
    DBNavigator1Insert->setText(QStringLiteral("+"));
    DBNavigator1Delete = new QToolButton(DBNavigator1);
    DBNavigator1Delete->setObjectName(QStringLiteral("DBNavigator1Delete"));
    DBNavigator1Delete->setText(QStringLiteral("-"));
    for (QToolButton *button : {DBNavigator1Insert, DBNavigator1Delete}) {
        button->setFixedSize(28, 24);
        // Without focus of their own, the buttons leave it in the edit being typed in, so
        // writeFocusedEdit still finds that edit when insert is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        navigatorLayout->addWidget(button);
    }
    navigatorLayout->addStretch();
    bodyLayout->addWidget(DBNavigator1);

    // Ties the dialog's size to its layout, so the user cannot resize it and it follows any change
    // in the size of its contents.
    m_toolBar.formLayout()->setSizeConstraint(QLayout::SetFixedSize);

    // The store, its controls and its events.
    openCriteriaStore(*Q_Criterio);
    // Chains to the handler that may already be on the store instead of replacing it. The earlier
    // one runs first, so the defaults set by Q_CriterioAfterInsert win where both write the same
    // field.
    Q_Criterio->afterInsert = [previous = Q_Criterio->afterInsert, this](db::Query &query) {
        if (previous)
            previous(query);
        Q_CriterioAfterInsert(query);
    };
    DBComboBox3->setDataField(Q_Criterio, kConector);
    DBComboBox1->setDataField(Q_Criterio, kCampo);
    DBComboBox2->setDataField(Q_Criterio, kOperador);
    DBEdit1->setDataField(Q_Criterio, kValor1);
    DBEdit2->setDataField(Q_Criterio, kValor2);
    // The panels follow the store through these signals alone, so code that moves, inserts or
    // removes a row does not call refreshPanels itself.
    for (auto signal : {&db::Query::rowsReset, &db::Query::currentRowChanged, &db::Query::stateChanged})
        connect(Q_Criterio, signal, this, &TF_FiltroGlobal2::refreshPanels);
    for (auto signal : {&db::Query::rowInserted, &db::Query::rowRemoved, &db::Query::rowChanged})
        connect(Q_Criterio, signal, this, &TF_FiltroGlobal2::refreshPanels);

    // Qt does not support exceptions leaving a slot, so the handlers run inside
    // UnhandledExceptions::run. The lambdas call the virtual methods, which lets a descendant's
    // override take effect without a new connection.
    connect(B_OK, &QAbstractButton::clicked, this, [this] { ui::UnhandledExceptions::run([this] { B_OK1Click(); }); });
    connect(B_Cancela, &QAbstractButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { B_Cancela1Click(); }); });
    connect(DBNavigator1Insert, &QAbstractButton::clicked, this, [this] {
        ui::UnhandledExceptions::run([this] {
            // The insertion makes another row current, so text typed for the old row has to be
            // written first.
            writeFocusedEdit();
            Q_Criterio->insert();
            DBComboBox3->setFocus();
        });
    });
    connect(DBNavigator1Delete, &QAbstractButton::clicked, this, [this] {
        ui::UnhandledExceptions::run([this] {
            // A first row that is still being inserted can be removed too, hence the test of the
            // state beside isEmpty.
            if (Q_Criterio->isEmpty() && Q_Criterio->state() != db::Query::State::Insert)
                return;
            Q_Criterio->remove();
        });
    });
    // QComboBox emits activated only when the user picks an item, so showing another row's
    // operator in the control does not clear that row's values.
    connect(DBComboBox2, &QComboBox::activated, this,
            [this] { ui::UnhandledExceptions::run([this] { DBComboBox2Change(); }); });
    connect(DBEdit1, &ui::DBEdit::clicked, this, [this] { ui::UnhandledExceptions::run([this] { DBEdit1Click(); }); });
    for (auto signal : {&ui::DBEdit::clicked, &ui::DBEdit::doubleClicked, &ui::DBEdit::entered}) {
        connect(DBEdit2, signal, this, [this] { ui::UnhandledExceptions::run([this] { DBEdit2Click(); }); });
    }

    // A virtual call in a constructor reaches this class's version only; a descendant has to set
    // its own texts from its own constructor.
    retranslateUi();
    refreshPanels();
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

void TF_FiltroGlobal2::retranslateUi()
{
    setWindowTitle(tr("Filtro"));
    B_OK->setCaption(tr("&OK"));
    B_Cancela->setCaption(tr("&Cancela"));
    Label1->setText(tr("Critério de Seleção"));
    Label2->setText(tr("Campo"));
    Label3->setText(tr("Operador"));
    Label4->setText(tr("Valor"));
    DBNavigator1Insert->setToolTip(tr("Inserir registro"));
    DBNavigator1Delete->setToolTip(tr("Excluir registro"));
}

void TF_FiltroGlobal2::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Centres the dialog the first time it is shown. Spontaneous events come from the window system,
// for example on restoring a minimised window, and are ignored; m_positioned keeps later calls of
// Filtro from moving a dialog the user has placed elsewhere.
void TF_FiltroGlobal2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || m_positioned)
        return;
    m_positioned = true;
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The frame geometry includes the title bar and borders, and move places the frame's
        // corner, so the whole window is centred and not just its contents.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Builds a panel of five labels that stands in for a criterion that is not current. It starts with
// no row and no text; refreshPanels gives it both. The host owns the panel, while m_imagePanels
// keeps it for reuse and never shrinks.
QFrame *TF_FiltroGlobal2::makeImagePanel()
{
    auto *panel = new QFrame(m_panelsHost);
    panel->setFrameShape(QFrame::Box);
    panel->setFixedHeight(kPanelHeight);
    panel->installEventFilter(this);
    auto *layout = panelLayout(panel);
    for (int c = 0; c < 5; ++c) {
        auto *label = new QLabel(panel);
        label->setFixedWidth(kColumnWidths[c]);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setProperty(kColumnProperty, c);
        // A press on a label reaches the label before its panel, so both need the filter.
        label->installEventFilter(this);
        layout->addWidget(label);
    }
    layout->addStretch();
    m_imagePanels.push_back(panel);
    return panel;
}

// Lays the list out again from the store. With 4 rows and row 1 current, three label-only panels
// are needed, and the order becomes label panel for row 0, live panel for row 1, label panels for
// rows 2 and 3.
void TF_FiltroGlobal2::refreshPanels()
{
    if (!Q_Criterio || !m_panelsLayout)
        return;
    // An empty store still shows one panel: typing in it inserts a row.
    const int rows = std::max(Q_Criterio->recordCount(), 1);
    // Rows count from 0 here; a negative recNo falls back to 0, so the live panel still gets a
    // place in an empty store.
    const int current = std::max(Q_Criterio->recNo(), 0);
    // Deleting a layout item leaves its widget alive, so the panels survive and are added again
    // below. The final stretch is an item as well and goes with them.
    while (QLayoutItem *item = m_panelsLayout->takeAt(0))
        delete item;
    while (int(m_imagePanels.size()) < rows - 1)
        makeImagePanel();

    m_panelOrder.clear();
    size_t image = 0;
    for (int row = 0; row < rows; ++row) {
        if (row == current) {
            m_panelsLayout->addWidget(m_livePanel);
            m_panelOrder.push_back(m_livePanel);
            continue;
        }
        QFrame *panel = m_imagePanels[image++];
        // A reused panel may have stood for another row before, so its number is renewed on each
        // pass; eventFilter passes it to moveTo.
        panel->setProperty(kRowProperty, row);
        const QList<QLabel *> labels = panel->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        for (QLabel *label : labels) {
            const int column = label->property(kColumnProperty).toInt();
            // A column whose field is not found in the store shows as blank.
            const db::Field *field = Q_Criterio->findField(*kColumnFields[column]);
            label->setText(field ? Q_Criterio->valueAt(row, field->index()).toString() : QString());
        }
        m_panelsLayout->addWidget(panel);
        m_panelOrder.push_back(panel);
        panel->show();
    }
    // Panels left over after rows were removed are hidden and kept for later insertions.
    for (; image < m_imagePanels.size(); ++image)
        m_imagePanels[image]->hide();
    // Takes up the free height below, so a short list stays at the top.
    m_panelsLayout->addStretch();
    m_livePanel->show();
    DBNavigator1Delete->setEnabled(!Q_Criterio->isEmpty());
    DBCtrlGrid1->ensureWidgetVisible(m_livePanel, 0, 0);
}

QFrame *TF_FiltroGlobal2::criterionPanel(int row) const
{
    // The order is the one left by the last refreshPanels; a row outside it gives nullptr.
    return row >= 0 && row < int(m_panelOrder.size()) ? m_panelOrder[row] : nullptr;
}

void TF_FiltroGlobal2::writeFocusedEdit()
{
    // A text typed in the current panel belongs to the current row: it is
    // written before the row changes.
    QWidget *focus = focusWidget();
    if (focus == DBEdit1)
        DBEdit1->updateRecord();
    else if (focus == DBEdit2)
        DBEdit2->updateRecord();
}

void TF_FiltroGlobal2::postCurrentCriterion()
{
    // The typed text goes in first so that the post includes it. In the browse state there is
    // nothing pending and post is skipped.
    writeFocusedEdit();
    if (Q_Criterio->state() == db::Query::State::Edit || Q_Criterio->state() == db::Query::State::Insert)
        Q_Criterio->post();
}

// Handles presses on the label-only panels. A click on the VALOR1 label of row 2 yields column 3,
// moves the store to row 2 and focuses DBEdit1; a click on the panel beside its labels counts as
// column 0 and focuses DBComboBox3.
bool TF_FiltroGlobal2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        // A click on another criterion's panel makes it current, with the
        // clicked column's control focused.
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *panel = widget->property(kColumnProperty).isValid() ? widget->parentWidget() : widget;
        const QVariant row = panel ? panel->property(kRowProperty) : QVariant();
        if (row.isValid() && panel != m_livePanel) {
            const int column = widget->property(kColumnProperty).isValid() ? widget->property(kColumnProperty).toInt() : 0;
            // Row and column are captured by value because moveTo can trigger refreshPanels, which
            // gives the clicked panel another row number.
            ui::UnhandledExceptions::run([this, row, column] {
                writeFocusedEdit();
                Q_Criterio->moveTo(row.toInt());
                QWidget *controls[] = {DBComboBox3, DBComboBox1, DBComboBox2, DBEdit1, DBEdit2};
                controls[column]->setFocus(Qt::MouseFocusReason);
            });
            // The press is used up here, since the clicked panel may already be standing for
            // another row.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TF_FiltroGlobal2::currentOperator() const
{
    // Reads the store's field, not the text of the combo box. A missing field gives an empty
    // string, which matches no operator: DBEdit1Click then leaves the first value open and
    // DBEdit2Click locks the second.
    const db::Field *field = Q_Criterio->findField(kOperador);
    return field ? field->asString().trimmed() : QString();
}

void TF_FiltroGlobal2::B_OK1Click()
{
    // Only closes the dialog. Posting the last row and checking the criteria happen in Filtro
    // after exec returns, so an invalid criterion is reported with the dialog already closed.
    accept();
}

void TF_FiltroGlobal2::B_Cancela1Click()
{
    reject();
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert(db::Query &DataSet)
{
    DataSet.fieldByName(kConector).setValue(QStringLiteral("E"));
    DataSet.fieldByName(kOperador).setValue(QStringLiteral("IGUAL"));
    // The first field of MTable is the fallback; a CAMPO already set is kept as long as the combo
    // box has a selected item.
    if (DBComboBox1->currentIndex() < 0 || DataSet.fieldByName(kCampo).isNull())
        DataSet.fieldByName(kCampo).setValue(CampoDefault);
}

void TF_FiltroGlobal2::DBEdit1Click()
{
    // NULO compares with no value, so the edit is locked for it and open for the other operators.
    const bool none = currentOperator() == QLatin1String("NULO");
    DBEdit1->setReadOnly(none);
    DBEdit1->setCursor(none ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

void TF_FiltroGlobal2::DBEdit2Click()
{
    // Only ENTRE takes a second value; any other operator locks this edit.
    const bool range = currentOperator() == QLatin1String("ENTRE");
    DBEdit2->setReadOnly(!range);
    DBEdit2->setCursor(range ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

void TF_FiltroGlobal2::clearValues(bool both)
{
    // A row being browsed has to enter the edit state before its fields change; one in edit or
    // insert state is already open.
    if (Q_Criterio->state() == db::Query::State::Browse)
        Q_Criterio->edit();
    if (both)
        Q_Criterio->fieldByName(kValor1).clear();
    Q_Criterio->fieldByName(kValor2).clear();
}

// Drops the values the new operator does not use. Going from ENTRE with 10 and 20 to MAIOR keeps
// 10 and clears 20; going to NULO clears both, and choosing ENTRE clears nothing.
void TF_FiltroGlobal2::DBComboBox2Change()
{
    const QString chosen = DBComboBox2->currentText().trimmed();
    if (chosen == QLatin1String("NULO"))
        clearValues(true);
    else if (chosen != QLatin1String("ENTRE"))
        clearValues(false);
}

void TF_FiltroGlobal2::Filtro(db::Query &MTable)
{
    ClearOnExit clearKept{ParametersValues};

    // The field list is filled unbound, so filling it writes nothing.
    DBComboBox1->setDataField(nullptr, QString());
    DBComboBox1->clear();
    // Cleared first so that a table without fields does not inherit the default of the previous
    // call.
    CampoDefault.clear();
    for (db::Field *field : MTable.fields())
        DBComboBox1->addItem(field->fieldName());
    if (DBComboBox1->count() > 0)
        CampoDefault = DBComboBox1->itemText(0);
    DBComboBox1->setDataField(Q_Criterio, kCampo);

    ParametersValues = parameterValuesOf(MTable);

    if (Q_Criterio->isActive())
        Q_Criterio->first();
    // Reset before the dialog opens, so a cancel, an error or an exception leaves it false.
    OK = false;
    const int ending = exec();
    // Runs after a cancel as well: the edited criteria stay in the store for the caller, and only
    // the filtering of MTable is skipped.
    postCurrentCriterion();
    if (ending != QDialog::Accepted)
        return;

    switch (applyFilter(MTable, *QryTeste, criteriaOf(*Q_Criterio), ParametersValues)) {
    case FilterOutcome::Applied:
        OK = true;
        break;
    case FilterOutcome::InvalidCriterion:
        ui::message(ui::Dialogs::Kind::Error, tr("Erro no Critério de Seleção!"), ui::Dialogs::Ok, this);
        break;
    case FilterOutcome::InvalidDate:
        ui::message(ui::Dialogs::Kind::Error, tr("Data Inválida!\n\rFormato válido : DD/MM/AAAA"),
                    ui::Dialogs::Ok, this);
        // Leaves OK false, and clearKept still empties the kept values as the exception passes.
        throw ui::SilentAbort();
    }
}

} // namespace zepra::framework
