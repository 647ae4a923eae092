#pragma once

#include "StatementUserFlowFixture.h"
#include "src/platform/db/Field.h"
#include "src/platform/ui/DBDateEdit.h"
#include "src/statement/ExtratoBancarioDetalhe.h"
#include "src/statement/TF_ExtratoBancarioDetalhe.h"

#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <functional>

// The statement entry editor as a clerk reaches it: BB Centro's November on
// the list screen (real account search, real message boxes), a statement's
// row clicked and opened with Altera. The steps run inside the modal editor
// with keys and clicks through zepra::test::UserFlow and must close it; the
// flow answers the message boxes they bring up.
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

    // Opens the list's row with a click and Altera; the steps get the editor
    // once it is up and active. They run from a timer of their own, so that
    // the flow's watch answers the message boxes they bring up.
    void openRow(int row, const std::function<void(Editor &)> &steps)
    {
        clickRow(row);
        flow.leaveAlone(&editor());
        bool ran = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this, steps, &ran, &poll] {
            if (!editor().isVisible() || ran)
                return;
            poll.stop();
            ran = true;
            for (int i = 0; i < 100 && !editor().isActiveWindow(); ++i) {
                editor().activateWindow();
                QTest::qWait(10);
            }
            EXPECT_TRUE(editor().isActiveWindow());
            EXPECT_TRUE(QTest::qWaitFor([this] { return grid().hasFocus(); }, 2000)) << "the grid has the focus";
            steps(editor());
            if (editor().isVisible()) {
                ADD_FAILURE() << "the steps left the editor open";
                editor().reject();
            }
        });
        poll.start();
        Flow::click(screen->B_Altera);
        EXPECT_TRUE(ran) << "Altera opened no editor";
        EXPECT_TRUE(flow.waitForAnswers());
    }
    // BB Centro's November on the list, as the clerk picks it; the modal
    // windows seen from here on are the editor's.
    void showList()
    {
        showNovemberOfBbCentro();
        ASSERT_EQ(rowCount(), 4);
        ASSERT_EQ(cell(3, 1), "06/11/2026");
        m_listModals = flow.modals().size();
    }
    // The list, then statement 4 open in the editor.
    void openStatement4(const std::function<void(Editor &)> &steps)
    {
        showList();
        openRow(3, steps);
    }
    // The modal windows (message boxes) that came up since the list was shown.
    std::vector<zepra::test::UserFlow::Modal> boxes() const
    {
        const auto &all = flow.modals();
        return {all.begin() + std::min(m_listModals, all.size()), all.end()};
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &box : boxes())
            texts << box.text;
        return texts;
    }

    QModelIndex cellIndex(int row, ColunaItem coluna) { return grid().model()->index(row, int(coluna)); }
    QString cellText(int row, ColunaItem coluna) { return cellIndex(row, coluna).data().toString(); }
    // A click on the entry's cell, as a clerk puts the keyboard there.
    void clickCell(int row, ColunaItem coluna)
    {
        grid().scrollTo(cellIndex(row, coluna));
        Flow::click(grid().viewport(), grid().visualRect(cellIndex(row, coluna)).center());
    }
    // The open cell editor, nullptr when none has the keyboard.
    QLineEdit *cellEditor()
    {
        auto *line = qobject_cast<QLineEdit *>(Flow::focused());
        return line && grid().isAncestorOf(line) ? line : nullptr;
    }
    int focusedColumn() { return grid().currentIndex().column(); }

    // An entry's committed amount as another session reads it, with two
    // decimals ("615.80").
    QString committedValor(int entry)
    {
        const QVariant value = committed(
            QString("SELECT valor FROM zepra_fin.extrato_bancario_item"
                    " WHERE id_extrato_bancario_item = %1").arg(entry));
        return value.isNull() ? QStringLiteral("<null>") : QString::number(value.toDouble(), 'f', 2);
    }

private:
    size_t m_listModals = 0;
};
