// Amounts typed into the entry editor's Valor cell the way a Brazilian clerk
// types them: the list's statement opened with
// Altera, the amount typed over entry 10's 615,80, Enter, Grava; then the
// database says what was saved, on either engine.
#include "EditorUserFlowFixture.h"

#include <QMessageBox>

using namespace zepra;
using Flow = zepra::test::UserFlow;
using zepra::statement::ColunaItem;

namespace {

const QString kMalformed =
    QString::fromUtf8("Digite o número com ponto nos milhares e vírgula nos decimais, como em 1.500,00.");

QString refused(const QString &typed, const QString &why)
{
    return QString::fromUtf8("'%1' não é um valor válido para o campo 'Valor'. %2").arg(typed, why);
}

struct TypedAmount {
    const char *label;
    QString typed;
    QString saved;   // entry 10's amount afterwards, as the database has it
    QString shown;   // the cell afterwards, as the grid shows it
    QString message; // the box the clerk gets, none when empty
};

void PrintTo(const TypedAmount &c, std::ostream *os)
{
    *os << c.label << " \"" << c.typed.toStdString() << "\"";
}

class EditorAmount : public EditorUserFlow, public testing::WithParamInterface<TypedAmount> {};
class EditorNotPositiveAmount : public EditorAmount {};

} // namespace

// The amount typed straight over the focused Valor cell, Enter, Grava.
TEST_P(EditorAmount, TypedIntoTheValorCellIsSavedAsTheClerkMeantIt)
{
    const TypedAmount &c = GetParam();
    openStatement4([&](Editor &ed) {
        ASSERT_EQ(items().recordCount(), 2);
        ASSERT_EQ(cellText(0, ColunaItem::Valor), "615,80");
        clickCell(0, ColunaItem::Valor);
        ASSERT_EQ(focusedColumn(), int(ColunaItem::Valor));
        Flow::type(c.typed);
        QLineEdit *line = cellEditor();
        ASSERT_TRUE(line) << "typing opened the cell";
        if (c.message.isEmpty()) {
            Flow::press(Qt::Key_Return);
            EXPECT_EQ(cellText(0, ColunaItem::Valor), c.shown);
            EXPECT_NE(focusedColumn(), int(ColunaItem::Valor)) << "Enter went on to the next cell";
            Flow::click(ed.B_Grava);
            return;
        }
        flow.answerBox("OK");
        Flow::press(Qt::Key_Return);
        ASSERT_TRUE(flow.waitForAnswers());
        EXPECT_EQ(committedValor(10), "615.80") << "nothing was written";
        // The cell has the keyboard again with what was typed, to correct it.
        line = cellEditor();
        ASSERT_TRUE(line) << "focus on " << (Flow::focused() ? Flow::focused()->metaObject()->className() : "nothing");
        EXPECT_EQ(focusedColumn(), int(ColunaItem::Valor));
        EXPECT_EQ(line->text(), c.typed);
        EXPECT_EQ(line->selectedText(), c.typed) << "typed over at once";
        // Esc gives the cell its amount back; then the editor closes.
        Flow::press(Qt::Key_Escape);
        EXPECT_EQ(cellText(0, ColunaItem::Valor), "615,80");
        Flow::click(ed.B_Sair);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    if (c.message.isEmpty()) {
        EXPECT_TRUE(modalsShown().empty()) << boxes().join('\n').toStdString();
    } else {
        const auto seen = modalsShown();
        ASSERT_EQ(seen.size(), 1u) << boxes().join('\n').toStdString();
        const Flow::Modal &box = seen[0];
        EXPECT_EQ(box.className, "QMessageBox") << "a plain message box";
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.focusedClass, "QPushButton") << "no text cursor in the message";
    }
    EXPECT_EQ(committedValor(10), c.saved);
    EXPECT_EQ(committedValor(11), "289.44") << "the other entry is untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, EditorAmount,
    testing::Values(
        TypedAmount{"thousands_mark", "1.500", "1500.00", "1.500,00", {}},
        TypedAmount{"thousands_and_cents", "1.500,00", "1500.00", "1.500,00", {}},
        TypedAmount{"one_decimal", "1500,5", "1500.50", "1.500,50", {}},
        TypedAmount{"one_cent", "0,01", "0.01", "0,01", {}},
        TypedAmount{"largest_amount", "9.999.999.999,99", "9999999999.99", "9.999.999.999,99", {}},
        TypedAmount{"ten_thousand", "10.000", "10000.00", "10.000,00", {}},
        // Letters never get into the cell: the amount stays as it was.
        TypedAmount{"letters", "abc", "615.80", "615,80", {}},
        TypedAmount{"three_decimals", "1,005", "615.80", {},
                    refused("1,005", QString::fromUtf8("O campo aceita no máximo 2 casas decimais."))},
        TypedAmount{"point_as_decimal", "1.5", "615.80", {}, refused("1.5", kMalformed)}),
    [](const testing::TestParamInfo<TypedAmount> &info) { return std::string(info.param.label); });

// "-5" and "0" are amounts the reading takes (a sign is one of the keys a
// money cell accepts); the statement tables keep amounts positive with a
// species, so the entry's own check refuses them with a
// box, and nothing is written.
TEST_P(EditorNotPositiveAmount, IsRefusedByTheEntryCheck)
{
    const TypedAmount &c = GetParam();
    openStatement4([&](Editor &ed) {
        clickCell(0, ColunaItem::Valor);
        Flow::type(c.typed);
        ASSERT_TRUE(cellEditor());
        EXPECT_EQ(cellEditor()->text(), c.typed) << "the sign and the digits are taken";
        // Refused when the cell is left or when the entry is posted.
        flow.answerBox("OK");
        Flow::press(Qt::Key_Return);
        if (!flow.waitForAnswers(500))
            Flow::click(ed.B_Grava);
        ASSERT_TRUE(flow.waitForAnswers()) << "no box for " << c.typed.toStdString();
        ASSERT_TRUE(ed.isVisible()) << "the refused entry keeps the editor open";
        EXPECT_EQ(committedValor(10), c.saved) << "nothing was written";
        // The clerk types the amount meant and saves.
        if (cellEditor()) {
            Flow::retype("615,80");
        } else {
            clickCell(0, ColunaItem::Valor);
            Flow::type("615,80");
        }
        Flow::press(Qt::Key_Return);
        Flow::click(ed.B_Grava);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(boxes().size(), 1) << boxes().join('\n').toStdString();
    EXPECT_EQ(committedValor(10), c.saved);
}

INSTANTIATE_TEST_SUITE_P(NotPositive, EditorNotPositiveAmount,
                         testing::Values(TypedAmount{"negative", "-5", "615.80", {}, {}},
                                         TypedAmount{"zero", "0", "615.80", {}, {}}),
                         [](const testing::TestParamInfo<TypedAmount> &info) { return std::string(info.param.label); });

// An amount shown as 1.320,00 with its ",00" deleted is one thousand three
// hundred twenty, not 1,32: F2 opens the cell as shown, End, three
// backspaces, Enter, Grava.
TEST_F(EditorUserFlow, CentsDeletedFromTheShownAmountKeepTheThousands)
{
    showList();
    openRow(3, [&](Editor &ed) {
        clickCell(0, ColunaItem::Valor);
        Flow::type("1.320,00");
        Flow::press(Qt::Key_Return);
        Flow::click(ed.B_Grava);
    });
    ASSERT_EQ(committedValor(10), "1320.00");
    openRow(3, [&](Editor &ed) {
        ASSERT_EQ(cellText(0, ColunaItem::Valor), "1.320,00");
        clickCell(0, ColunaItem::Valor);
        Flow::press(Qt::Key_F2);
        QLineEdit *line = cellEditor();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(), "1.320,00") << "the cell opens with the amount as shown";
        Flow::press(Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            Flow::press(Qt::Key_Backspace);
        EXPECT_EQ(line->text(), "1.320");
        Flow::press(Qt::Key_Return);
        EXPECT_EQ(cellText(0, ColunaItem::Valor), "1.320,00");
        Flow::click(ed.B_Grava);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(modalsShown().empty()) << boxes().join('\n').toStdString();
    EXPECT_EQ(committedValor(10), "1320.00");
}

// Letters typed into Valor never reach it; a text the field
// cannot read (three decimals) gets a plain box naming the column "Valor",
// and the keyboard goes back to the cell, not to the read-only Data field:
// the clerk types the correction straight away and it is saved.
TEST_F(EditorUserFlow, RefusedAmountNamesValorAndGivesTheCellBackForTheCorrection)
{
    showList();
    openRow(3, [&](Editor &ed) {
        clickCell(0, ColunaItem::Valor);
        Flow::press(Qt::Key_F2);
        ASSERT_TRUE(cellEditor());
        Flow::type("12a,b5c");
        EXPECT_EQ(cellEditor()->text(), "12,5") << "only digits, separators and a sign";
        Flow::type("--");
        EXPECT_EQ(cellEditor()->text(), "12,5") << "no second sign, none behind the digits";

        Flow::retype("1,005");
        flow.answerBox("OK");
        Flow::press(Qt::Key_Tab); // leaving the cell another way gets the same answer
        ASSERT_TRUE(flow.waitForAnswers());
        QLineEdit *line = cellEditor();
        ASSERT_TRUE(line) << "focus on " << (Flow::focused() ? Flow::focused()->objectName().toStdString() : "");
        EXPECT_NE(Flow::focused(), static_cast<QWidget *>(ed.AdrockDBDateTimeEdit1));
        EXPECT_EQ(focusedColumn(), int(ColunaItem::Valor));
        EXPECT_EQ(line->text(), "1,005");
        EXPECT_EQ(items().fieldByName("VALOR").asFloat(), 615.8) << "nothing written into the entry";

        Flow::type("1,05"); // over the selected text
        Flow::press(Qt::Key_Return);
        EXPECT_EQ(cellText(0, ColunaItem::Valor), "1,05");
        Flow::click(ed.B_Grava);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const auto seen = modalsShown();
    ASSERT_EQ(seen.size(), 1u) << boxes().join('\n').toStdString();
    EXPECT_EQ(seen[0].className, "QMessageBox");
    EXPECT_EQ(seen[0].title, "Erro");
    EXPECT_EQ(seen[0].text, refused("1,005", QString::fromUtf8("O campo aceita no máximo 2 casas decimais.")));
    EXPECT_FALSE(seen[0].text.contains("VALOR", Qt::CaseSensitive)) << "the caption, not the column name";
    EXPECT_EQ(seen[0].focusedClass, "QPushButton");
    EXPECT_EQ(committedValor(10), "1.05");
}

// Leaving the row from a refused cell (Down) keeps the entry where it is
// until the clerk has read why; nothing of the text is written.
TEST_F(EditorUserFlow, RefusedAmountKeepsTheRowWhenTheClerkMovesDown)
{
    showList();
    openRow(3, [&](Editor &ed) {
        clickCell(0, ColunaItem::Valor);
        Flow::type("1.5");
        flow.answerBox("OK");
        Flow::press(Qt::Key_Down);
        ASSERT_TRUE(flow.waitForAnswers());
        EXPECT_EQ(grid().currentIndex().row(), 0);
        EXPECT_EQ(items().recNo(), 0);
        ASSERT_TRUE(cellEditor());
        EXPECT_EQ(cellEditor()->text(), "1.5");
        Flow::type("1,5");
        Flow::press(Qt::Key_Return);
        Flow::click(ed.B_Grava);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(boxes(), QStringList{refused("1.5", kMalformed)});
    EXPECT_EQ(committedValor(10), "1.50");
    EXPECT_EQ(committedValor(11), "289.44");
}
