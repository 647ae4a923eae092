#pragma once

#include "StatementUserFlowFixture.h"
#include "src/platform/db/Field.h"
#include "src/platform/ui/DBRadioGroup.h"
#include "src/statement/ExtratoBancarioDetalhe.h"
#include "src/statement/ExtratoBancarioList.h"
#include "src/statement/TF_ExtratoBancarioDetalhe.h"

#include <QLineEdit>
#include <functional>

// The statement entry editor as a clerk meets it: opened from the real list
// screen (BB Centro's November shown, the statement's row clicked, "Altera"
// clicked), with the real message boxes and the real search dialog. Keys
// and clicks go to the focused widget through zepra::test::UserFlow; what
// was saved is read on another connection.
class EditorUserFlow : public StatementUserFlow {
protected:
    using ColunaItem = zepra::statement::ColunaItem;

    zepra::statement::TF_ExtratoBancarioDetalhe &editor() { return *screen->F_ExtratoBancarioDetalhe; }
    zepra::ui::DataGrid &grid() { return *editor().grd_Item; }
    zepra::db::Query &items() { return editor().detalhe().Q_Item; }

    // Statement id alters in the editor; steps run while it is up and must
    // close it (a step that fails leaves it to UserFlow, which closes it).
    void edit(int id, const std::function<void()> &steps)
    {
        if (!m_listShown) {
            // The list is the setting here, not what is tested: its account
            // and period are chosen as the list's own tests do.
            screen->escolheConta(1.0, QDate(2026, 11, 1), QDate(2026, 11, 30));
            Flow::click(screen->B_Localiza);
            m_listShown = true;
        }
        m_boxesBefore = int(flow.boxTexts().size());
        const int row = rowOf(id);
        ASSERT_GE(row, 0) << "statement " << id << " is in the list";
        clickRow(row);
        flow.onNextModal([steps](QWidget &) { steps(); });
        Flow::click(screen->B_Altera);
        ASSERT_TRUE(flow.waitForAnswers());
        EXPECT_FALSE(editor().isVisible()) << "the steps closed the editor";
    }

    // The message boxes of the last edit, in order.
    QStringList boxes() const { return flow.boxTexts().mid(m_boxesBefore); }

    // A new entry of statement 4 (its third row) after Adiciona: history 1
    // typed and left with Tab (it fills species, document, commitment 101
    // and cost object 10), then the value typed and taken with Enter.
    void novoLancamento(const QString &valor)
    {
        typeInCell("1");
        Flow::press(Qt::Key_Tab);
        clickAndTypeInCell(2, ColunaItem::Valor, valor);
        Flow::press(Qt::Key_Return);
    }

    int rowOf(int id)
    {
        zepra::db::Query &main = screen->lista().MainTable;
        const int key = main.fieldByName("ID_EXTRATO_BANCARIO").index();
        for (int row = 0; row < main.recordCount(); ++row)
            if (main.valueAt(row, key).toInt() == id)
                return row;
        return -1;
    }

    // A click on an entry's cell, as the mouse moves the focus there.
    void clickCell(int row, ColunaItem coluna)
    {
        const QModelIndex at = grid().model()->index(row, int(coluna));
        ASSERT_TRUE(at.isValid()) << "row " << row << " is in the grid";
        Flow::click(grid().viewport(), grid().visualRect(at).center());
    }
    // F2 on the focused cell, then the text typed over what it holds; the
    // cell stays open.
    void typeInCell(const QString &text)
    {
        ASSERT_EQ(Flow::focused(), &grid()) << "the grid has the focus";
        Flow::press(Qt::Key_F2);
        ASSERT_TRUE(qobject_cast<QLineEdit *>(Flow::focused())) << "a cell editor opened";
        Flow::retype(text);
    }
    void clickAndTypeInCell(int row, ColunaItem coluna, const QString &text)
    {
        clickCell(row, coluna);
        typeInCell(text);
    }
    bool cellOpen() { return qobject_cast<QLineEdit *>(Flow::focused()) && grid().isAncestorOf(Flow::focused()); }

    QString cell(int row, ColunaItem coluna) { return grid().model()->index(row, int(coluna)).data().toString(); }
    int focusedColumn() { return grid().currentIndex().column(); }

    // Work of another user, committed on a session of its own.
    void otherSession(const QString &sql)
    {
        zepra::db::Database other{"OutraSessao"};
        other.attach(testDb.openAnotherConnection());
        other.execute(sql);
        other.detach();
    }

    QVariant committedItem(int id, const QString &column)
    {
        return committed(QString("SELECT %1 FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario_item = %2")
                             .arg(column)
                             .arg(id));
    }
    int committedItems(int statement, const QString &where = "1 = 1")
    {
        return committed(QString("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = %1"
                                 " AND %2")
                             .arg(statement)
                             .arg(where))
            .toInt();
    }

private:
    bool m_listShown = false;
    int m_boxesBefore = 0;
};
