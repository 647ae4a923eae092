#include "StatementUserFlowFixture.h"

#include "src/platform/i18n/LanguageDispatcher.h"

#include <QHeaderView>
#include <QLayout>

using namespace zepra;
using Flow = zepra::test::UserFlow;

namespace {

// a before b in the list's ascending order: empty values last.
bool inOrder(const QVariant &a, const QVariant &b)
{
    if (a.isNull())
        return b.isNull();
    if (b.isNull())
        return true;
    return QVariant::compare(a, b) != QPartialOrdering::Greater;
}

void clickTitle(ui::DataGrid *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    const QRect title(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
    Flow::click(header->viewport(), title.center());
}

} // namespace

class StatementSortAndToolbar : public StatementUserFlow {
protected:
    // November 2026 of BB Centro (account 1): four statements, read by a
    // click on Localiza.
    void showNovember()
    {
        screen->escolheConta(1.0, QDate(2026, 11, 1), QDate(2026, 11, 30));
        Flow::click(screen->B_Localiza);
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        ASSERT_EQ(rowCount(), 4);
    }

    // The values of one column of the list, top to bottom.
    QVariantList columnValues(int column) const
    {
        db::Query &list = *screen->MainTable;
        const int field = list.fieldByName(screen->DBGrid1->columnFieldName(column)).index();
        QVariantList values;
        for (int row = 0; row < list.recordCount(); ++row)
            values << list.valueAt(row, field);
        return values;
    }

    void expectSorted(int column, bool ascending)
    {
        const QVariantList values = columnValues(column);
        ASSERT_EQ(values.size(), 4);
        for (int row = 1; row < values.size(); ++row) {
            const bool ordered = ascending ? inOrder(values[row - 1], values[row]) : inOrder(values[row], values[row - 1]);
            EXPECT_TRUE(ordered) << "rows " << row - 1 << " and " << row << ": "
                                 << values[row - 1].toString().toStdString() << ", "
                                 << values[row].toString().toStdString();
        }
    }
};

// Each title of the list, clicked twice, sorts the statements by its column
// on either engine (the list keeps its ascending order on the second click),
// and a reload afterwards still reads the period.
TEST_F(StatementSortAndToolbar, EveryTitleSortsTheListAndTheListStillReloads)
{
    showNovember();
    ui::DataGrid *grid = screen->DBGrid1;
    for (int column = 0; column < grid->columnCountShown(); ++column) {
        const QString field = grid->columnFieldName(column);
        SCOPED_TRACE(field.toStdString());
        for (int click = 0; click < 2; ++click) {
            clickTitle(grid, column);
            ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            ASSERT_TRUE(screen->MainTable->isActive());
            ASSERT_EQ(rowCount(), 4);
            EXPECT_TRUE(screen->MainTable->sql().last().contains(field, Qt::CaseInsensitive));
            expectSorted(column, true);
        }
    }
    // The credit totals came in another order than by day.
    clickTitle(grid, 4);
    EXPECT_EQ(cell(0, 4), "615,80");
    EXPECT_EQ(cell(3, 4), "2.425,50");

    Flow::click(screen->B_Localiza);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(rowCount(), 4);
    expectSorted(4, true);
}

// The header's own sort (ascending, then descending on the same column)
// names the list's columns the same way.
TEST_F(StatementSortAndToolbar, HeaderSortGoesUpThenDown)
{
    showNovember();
    ui::DataGrid *grid = screen->DBGrid1;
    for (int column : {1, 4, 8}) {
        SCOPED_TRACE(grid->columnFieldName(column).toStdString());
        grid->setSelectedIndex(column);
        for (bool ascending : {true, false}) {
            screen->CliqueTituloCxGrid(*grid);
            ASSERT_EQ(rowCount(), 4);
            expectSorted(column, ascending);
        }
    }
    Flow::click(screen->B_Localiza);
    EXPECT_EQ(rowCount(), 4);
}

// The account search's title click sorts its rows by the clicked column.
TEST_F(StatementSortAndToolbar, AccountSearchTitleSortsItsRows)
{
    QStringList names;
    flow.onNextModal([&](QWidget &search) {
        auto *searchGrid = search.findChild<ui::DataGrid *>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(searchGrid);
        db::Query *rows = searchGrid->query();
        ASSERT_TRUE(rows && rows->recordCount() > 2);
        clickTitle(searchGrid, 1); // "Nome"
        for (int row = 0; row < rows->recordCount(); ++row)
            names << rows->valueAt(row, 1).toString();
        Flow::press(Qt::Key_Escape);
    });
    Flow::click(screen->b_Conta);
    ASSERT_TRUE(flow.waitForAnswers());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_GT(names.size(), 2);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
}

// The toolbar in each language and with each caption of its changing
// commands (a reconciled, an imported and a manual statement chosen): the
// same gap between every two neighbours (buttons and group dividers), no
// button over another or past the band's end, every caption in the same
// font and inside its button.
TEST_F(StatementSortAndToolbar, ToolbarKeepsOneGapAndOneFontInEveryLanguage)
{
    i18n::LanguageDispatcher dispatcher(":/i18n/zepra_extrato");
    showNovember();
    auto *bar = screen->findChild<QWidget *>(QStringLiteral("ToolBar1"));
    ASSERT_TRUE(bar && bar->layout());
    const struct {
        int row;
        const char *state;
    } rows[] = {{0, "reconciled"}, {1, "imported"}, {3, "manual"}};
    for (int language : {1, 2, 3}) {
        dispatcher.setActiveLanguage(language);
        for (const auto &r : rows) {
            SCOPED_TRACE(QString("language %1, %2 statement").arg(language).arg(r.state).toStdString());
            clickRow(r.row);
            bar->layout()->activate();
            if (r.row == 1) {
                EXPECT_EQ(screen->B_Importar->text(), QCoreApplication::translate("zepra::statement::TF_ExtratoBancario",
                                                                                  "Desfazer I&mportar"));
            }

            std::vector<QWidget *> items;
            for (int i = 0; i < bar->layout()->count(); ++i) {
                QWidget *w = bar->layout()->itemAt(i)->widget();
                // The room before the first button is the band's margin.
                const bool started = !items.empty() || qobject_cast<ui::SpeedButton *>(w);
                if (w && w->isVisible() && started)
                    items.push_back(w);
            }
            ASSERT_GE(items.size(), 10u);
            const int gap = items[1]->x() - (items[0]->x() + items[0]->width());
            EXPECT_GT(gap, 0);
            for (size_t i = 1; i < items.size(); ++i) {
                const int between = items[i]->x() - (items[i - 1]->x() + items[i - 1]->width());
                EXPECT_EQ(between, gap) << items[i - 1]->objectName().toStdString() << " | "
                                        << items[i]->objectName().toStdString();
            }
            EXPECT_LE(items.back()->x() + items.back()->width(), bar->width()) << "the last button is cut off";

            const QFont font = screen->B_Sair->font();
            for (QWidget *w : items) {
                auto *button = qobject_cast<ui::SpeedButton *>(w);
                if (!button)
                    continue;
                const std::string name = button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"";
                EXPECT_EQ(button->font().toString().toStdString(), font.toString().toStdString()) << name;
                QString shown = button->text();
                shown.remove('&');
                ASSERT_FALSE(shown.isEmpty()) << name;
                EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(shown), button->width() - 6) << name;
            }
        }
    }
}
