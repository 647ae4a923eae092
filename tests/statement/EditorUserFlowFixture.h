#pragma once

#include "StatementUserFlowFixture.h"
#include "src/platform/db/Field.h"
#include "src/platform/ui/DBDateEdit.h"
#include "src/platform/ui/DBRadioGroup.h"
#include "src/statement/ExtratoBancarioDetalhe.h"
#include "src/statement/ExtratoBancarioList.h"
#include "src/statement/TF_ExtratoBancarioDetalhe.h"

#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <iterator>

// The statement entry editor as a clerk meets it: BB Centro's November on
// the real list screen (period and account typed, the account picked in the
// real search), the statement's row clicked and "Altera" clicked, with the
// real message boxes. The steps run inside the modal editor with keys and
// clicks through zepra::test::UserFlow and must close it; the flow answers
// the boxes they bring up. What was saved is read on another connection.
//
// Statement 4 (06/11/2026, open, manual) is the list's row 3; its entries
// are 10 (COBRANÇA RECEBIDA, 615,80) and 11 (DÉBITO AUTOMÁTICO, 289,44).
class EditorUserFlow : public StatementUserFlow {
protected:
    using ColunaItem = zepra::statement::ColunaItem;
    using Editor = zepra::statement::TF_ExtratoBancarioDetalhe;

    Editor &editor() { return *screen->F_ExtratoBancarioDetalhe; }
    zepra::ui::DataGrid &grid() { return *editor().grd_Item; }
    zepra::db::Query &items() { return editor().detalhe().Q_Item; }

    // BB Centro's November on the list, as the clerk picks it; the boxes
    // counted from here on are the editor's.
    void showList()
    {
        showNovemberOfBbCentro();
        ASSERT_EQ(rowCount(), 4);
        ASSERT_EQ(cell(3, 1), "06/11/2026");
        m_listShown = true;
        m_modalsBefore = flow.modals().size();
    }

    // Opens the list's row with a click and Altera; the steps get the editor
    // once it is up with the keyboard in its grid.
    void openRow(int row, const std::function<void(Editor &)> &steps)
    {
        clickRow(row);
        bool ran = false;
        flow.onNextModal([this, steps, &ran](QWidget &) {
            ran = true;
            EXPECT_TRUE(QTest::qWaitFor([this] { return grid().hasFocus(); }, 2000)) << "the grid has the focus";
            steps(editor());
        });
        Flow::click(screen->B_Altera);
        EXPECT_TRUE(flow.waitForAnswers());
        EXPECT_TRUE(ran) << "Altera opened no editor";
        EXPECT_FALSE(editor().isVisible()) << "the steps closed the editor";
    }

    // The list, then statement 4 open in the editor.
    void openStatement4(const std::function<void(Editor &)> &steps)
    {
        showList();
        openRow(3, steps);
    }

    // Statement id of the list opened in the editor (the list shown first
    // when it is not yet); the boxes counted are this edit's.
    void edit(int id, const std::function<void()> &steps)
    {
        if (!m_listShown)
            showList();
        m_modalsBefore = flow.modals().size();
        const int row = rowOf(id);
        ASSERT_GE(row, 0) << "statement " << id << " is in the list";
        openRow(row, [steps](Editor &) { steps(); });
    }

    // The modal windows over the editor since the list was shown (or the
    // last edit began), and the texts of the message boxes among them.
    std::vector<zepra::test::UserFlow::Modal> modalsShown()
    {
        const auto &all = flow.modals();
        const QString editorClass = QString::fromLatin1(editor().metaObject()->className());
        std::vector<zepra::test::UserFlow::Modal> shown;
        std::copy_if(all.begin() + std::min(m_modalsBefore, all.size()), all.end(), std::back_inserter(shown),
                     [&](const zepra::test::UserFlow::Modal &m) { return m.className != editorClass; });
        return shown;
    }
    QStringList boxes()
    {
        QStringList texts;
        for (const auto &modal : modalsShown())
            if (!modal.text.isEmpty())
                texts << modal.text;
        return texts;
    }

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

    QModelIndex cellIndex(int row, ColunaItem coluna) { return grid().model()->index(row, int(coluna)); }
    QString cellText(int row, ColunaItem coluna) { return cellIndex(row, coluna).data().toString(); }
    // A click on the entry's cell, as a clerk puts the keyboard there.
    void clickCell(int row, ColunaItem coluna)
    {
        const QModelIndex at = cellIndex(row, coluna);
        ASSERT_TRUE(at.isValid()) << "row " << row << " is in the grid";
        grid().scrollTo(at);
        Flow::click(grid().viewport(), grid().visualRect(at).center());
    }
    // F2 on the focused cell, then the text typed over what it holds; the
    // cell stays open.
    void typeInCell(const QString &text)
    {
        ASSERT_EQ(Flow::focused(), &grid()) << "the grid has the focus";
        Flow::press(Qt::Key_F2);
        ASSERT_TRUE(cellEditor()) << "a cell editor opened";
        Flow::retype(text);
    }
    void clickAndTypeInCell(int row, ColunaItem coluna, const QString &text)
    {
        clickCell(row, coluna);
        typeInCell(text);
    }
    // The open cell editor, nullptr when none has the keyboard.
    QLineEdit *cellEditor()
    {
        auto *line = qobject_cast<QLineEdit *>(Flow::focused());
        return line && grid().isAncestorOf(line) ? line : nullptr;
    }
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
    // An entry's committed amount with two decimals ("615.80").
    QString committedValor(int entry)
    {
        const QVariant value = committedItem(entry, QStringLiteral("valor"));
        return value.isNull() ? QStringLiteral("<null>") : QString::number(value.toDouble(), 'f', 2);
    }

private:
    bool m_listShown = false;
    size_t m_modalsBefore = 0;
};
