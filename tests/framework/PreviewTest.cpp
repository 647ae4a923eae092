/*
 * Drives the preview window with real key presses and button clicks against a four-page report,
 * and checks page, zoom, focus, status text and errors. Opening the window blocks the caller, so
 * each test schedules its steps first; a timer runs them inside the window's own event loop and
 * then closes it, which lets the blocked call return. Handlers set up by the fixture collect
 * raised errors and printed page counts in lists. The last two tests reach the same window through
 * a print form and through a page frame.
 */
#include "src/framework/NumEdit.h"
#include "src/framework/TF_Preview.h"
#include "src/framework/TF_Print_Form5.h"
#include "src/framework/TF_Relatorio_Default5.h"
#include "src/host/FormatSettings.h"
#include "src/platform/report/ReportLayout.h"
#include "src/platform/report/ReportViewer.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace zepra;
using framework::TF_Preview;
using Zoom = report::ReportViewer::ZoomSetting;

namespace {

// Four pages without any data: each summary band is too tall to share a
// page with another. Counts its generations and can be told to fail.
struct FourPages {
    // The hook captures this, so the object has to stay where it was built; a copy's hook would
    // still count in the first one.
    FourPages()
    {
        for (int part = 1; part <= 4; ++part) {
            report::ReportBand &band = layout.addBand(report::ReportBand::Kind::Summary, 200);
            band.addLabel(QStringLiteral("Parte %1").arg(part), QRectF(0, 0, 80, 10));
        }
        // The count goes up before the failure check, so a failed generation counts too: one
        // failure and one retry make 2.
        layout.beforePrint = [this](report::ReportLayout &) {
            ++generations;
            if (fail)
                throw std::runtime_error("Relatório sem dados.");
        };
    }

    report::ReportLayout layout;
    int generations = 0;
    bool fail = false;
};

// Runs the steps once the modal window that opens next is up and active,
// then closes it.
void whenOpen(const std::function<QDialog *()> &window, const std::function<void(QDialog &)> &steps)
{
    // A zero timer fires once an event loop runs, here the modal window's, so this has to be
    // called before the call that opens it. Both functions are copied, as this one has returned by
    // then; what they capture by reference must live until the modal call ends.
    QTimer::singleShot(0, [window, steps] {
        QDialog *dialog = window();
        if (!dialog) {
            ADD_FAILURE() << "no window opened";
            return;
        }
        if (QTest::qWaitForWindowActive(dialog))
            steps(*dialog);
        else
            ADD_FAILURE() << "the window never became active";
        // Runs even when the wait fails or a fatal assertion leaves the steps early; otherwise the
        // modal call would never return and the test would hang.
        dialog->close();
    });
}

// Holds the report and the window as members, so a test can open the same window twice. The report
// is declared before the window and is therefore destroyed after it.
class PreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        host::formatSettings().decimalSeparator = QLatin1Char(',');
        ui::UnhandledExceptions::setHandler(
            [this](const std::exception &error) { errors.push_back(QString::fromUtf8(error.what())); });
        framework::setPrintHandler(
            [this](const report::ReportDocument &document, QWidget *) { printed.push_back(document.pageCount()); });
    }

    void TearDown() override
    {
        // Both handlers capture this fixture, so they are removed before its members are
        // destroyed.
        ui::UnhandledExceptions::setHandler({});
        framework::setPrintHandler({});
    }

    // Execute on the report; the steps run while the window is open.
    void execute(const std::function<void()> &steps)
    {
        // Shows that the steps really ran. Capturing it by reference works because Execute returns
        // after the window has closed.
        bool ran = false;
        whenOpen([this] { return &window; }, [&](QDialog &) {
            ran = true;
            steps();
        });
        window.Execute(report.layout);
        EXPECT_TRUE(ran);
    }

    // A key where the focus is, as the user types it.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, key, modifiers);
    }

    void typePage(const QString &text)
    {
        ASSERT_TRUE(window.NumEdit1->hasFocus());
        QTest::keyClicks(window.NumEdit1, text);
        press(Qt::Key_Return);
    }

    int page() const { return window.ppViewer1->absolutePageNo(); }
    QScrollBar *vertical() const { return window.ppViewer1->verticalScrollBar(); }

    FourPages report;
    TF_Preview window;
    std::vector<QString> errors;
    std::vector<int> printed; // page counts handed to the printer
};

// Generation hangs on the page box getting the focus. The window opens with the focus there, which
// gives 1; leaving with Ctrl+Z and coming back with Ctrl+G must not add to it, while a new Execute
// does.
TEST_F(PreviewTest, GeneratesOnTheFirstEntryIntoThePageBoxOnly)
{
    // Whatever the window showed before, it opens on the first zoom item
    // without applying it to the viewer.
    window.AdrockComboBox1->setCurrentIndex(4);
    // Set after the combo index so that it stands whatever that change did. The first zoom item is
    // page width, so finding whole page later shows that the item was selected without being
    // applied.
    window.ppViewer1->setZoomSetting(Zoom::WholePage);
    execute([&] {
        EXPECT_TRUE(window.NumEdit1->hasFocus());
        EXPECT_EQ(report.generations, 1);
        EXPECT_EQ(window.ppViewer1->pageCount(), 4);
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(window.NumEdit1->text(), "1");
        EXPECT_EQ(window.AdrockComboBox1->currentIndex(), 0);
        EXPECT_EQ(window.ppViewer1->zoomSetting(), Zoom::WholePage);

        press(Qt::Key_Z, Qt::ControlModifier); // leaves the page box
        press(Qt::Key_G, Qt::ControlModifier); // and enters it again
        EXPECT_TRUE(window.NumEdit1->hasFocus());
        EXPECT_EQ(report.generations, 1);
    });
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();

    // Shown again, the window generates afresh.
    execute([&] { EXPECT_EQ(report.generations, 2); });
}

// The steps build on each other: from page 1 the table goes 4, 3, 1, 1, 2, 4, 4, 1. The two
// repeats are the moves at either end, which keep the page.
TEST_F(PreviewTest, ButtonsAndCtrlHomeEndTurnPagesAndThePageBoxAndStatusFollow)
{
    execute([&] {
        EXPECT_EQ(window.L_Status->text(), "Página 1 de 4");
        const struct {
            const char *what;
            std::function<void()> act;
            int page;
        } steps[] = {
            {"last page button", [&] { window.SpeedButton6->click(); }, 4},
            {"previous page button", [&] { window.SpeedButton4->click(); }, 3},
            {"first page button", [&] { window.SpeedButton3->click(); }, 1},
            {"previous on the first page", [&] { window.SpeedButton4->click(); }, 1},
            {"next page button", [&] { window.SpeedButton5->click(); }, 2},
            {"Ctrl+End", [&] { press(Qt::Key_End, Qt::ControlModifier); }, 4},
            {"next on the last page", [&] { window.SpeedButton5->click(); }, 4},
            {"Ctrl+Home", [&] { press(Qt::Key_Home, Qt::ControlModifier); }, 1},
        };
        for (const auto &step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            EXPECT_EQ(page(), step.page);
            EXPECT_EQ(window.NumEdit1->Value(), step.page);
            EXPECT_EQ(window.L_Status->text(), QStringLiteral("Página %1 de 4").arg(step.page));
        }
    });
}

TEST_F(PreviewTest, TypedPageNumberAndEnterGoThereAndBadNumbersKeepThePage)
{
    execute([&] {
        typePage(QStringLiteral("3"));
        EXPECT_EQ(page(), 3);

        // A number past the end lands on the last page, and the box says so.
        typePage(QStringLiteral("9"));
        EXPECT_EQ(page(), 4);
        EXPECT_EQ(window.NumEdit1->text(), "4");

        // Moves to a page that is neither the first nor the last, so a reset to 1 or a jump to 4
        // would be noticed below.
        typePage(QStringLiteral("2"));
        // Beyond the integers: the conversion error, the page stays.
        typePage(QStringLiteral("99999999999"));
        EXPECT_EQ(page(), 2);
        EXPECT_EQ(window.NumEdit1->text(), "2");
        ASSERT_EQ(errors.size(), 1u);
        // The message quotes just the digits typed, without the 2 that stood there, so typing
        // replaces the old number.
        EXPECT_EQ(errors.front(), "'99999999999' não é um valor inteiro válido.");

        // No digits read as no page at all.
        window.NumEdit1->setText(QStringLiteral("abc"));
        // The letters were set by code and not by keys, so Return meets a text without a digit;
        // the current page comes back.
        press(Qt::Key_Return);
        EXPECT_EQ(page(), 2);
        EXPECT_EQ(window.NumEdit1->text(), "2");
        EXPECT_EQ(errors.size(), 1u);
    });
}

// Page 2 is the start because it has a page on both sides. Page Down at the bottom lands at the
// top of the next page, and Page Up at the top lands at the bottom of the previous one.
TEST_F(PreviewTest, PageKeysScrollWithinThePageAndTurnItAtTheEnds)
{
    execute([&] {
        typePage(QStringLiteral("2"));
        ASSERT_GT(vertical()->maximum(), 0) << "the page must be taller than the viewer at page width";
        const int line = vertical()->singleStep();

        press(Qt::Key_Down);
        EXPECT_EQ(vertical()->value(), line);
        press(Qt::Key_PageDown);
        EXPECT_EQ(page(), 2);
        // Down moved one step and Page Down ten more. With a step of 20 that is 220, or the
        // maximum if the page ends sooner.
        EXPECT_EQ(vertical()->value(), std::min(11 * line, vertical()->maximum()));

        press(Qt::Key_End);
        EXPECT_EQ(page(), 2) << "End alone stays on the page";
        EXPECT_EQ(vertical()->value(), vertical()->maximum());

        press(Qt::Key_PageDown);
        EXPECT_EQ(page(), 3);
        EXPECT_EQ(window.NumEdit1->Value(), 3);
        EXPECT_EQ(vertical()->value(), 0);

        press(Qt::Key_PageUp);
        EXPECT_EQ(page(), 2);
        EXPECT_EQ(vertical()->value(), vertical()->maximum());

        press(Qt::Key_Home);
        EXPECT_EQ(page(), 2);
        EXPECT_EQ(vertical()->value(), 0);

        // No page before the first one: Page Up at its top stays put.
        press(Qt::Key_Home, Qt::ControlModifier);
        press(Qt::Key_PageUp);
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(vertical()->value(), 0);
    });
}

TEST_F(PreviewTest, WholePageZoomStaysOnATypedPageAndPageDownTurnsThePage)
{
    execute([&] {
        press(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(window.AdrockComboBox1->hasFocus());
        press(Qt::Key_Down);
        EXPECT_EQ(window.AdrockComboBox1->currentText(), "Página Inteira");
        EXPECT_TRUE(window.NumEdit1->hasFocus()) << "the focus returns to the page box";

        // Typing works at once because the choice gave the focus back; the typed page must not
        // disturb the zoom.
        typePage(QStringLiteral("3"));
        EXPECT_EQ(page(), 3);
        EXPECT_EQ(window.ppViewer1->zoomSetting(), Zoom::WholePage);
        EXPECT_EQ(vertical()->maximum(), 0);
        EXPECT_TRUE(window.ppViewer1->viewport()->rect().contains(window.ppViewer1->pageRect()));

        // Nothing to scroll: Page Down turns the page.
        press(Qt::Key_PageDown);
        EXPECT_EQ(page(), 4);
        EXPECT_EQ(window.ppViewer1->zoomSetting(), Zoom::WholePage);
    });
}

TEST_F(PreviewTest, EachZoomItemSetsTheViewersZoom)
{
    execute([&] {
        // Each Down starts from the item chosen before, so the rows follow the combo's order and
        // cannot be rearranged. Home jumps back to the first item, leaving page width set for the
        // measurement after the loop.
        const struct {
            Qt::Key key;
            const char *item;
            Zoom setting;
            int percentage; // for Percentage only
        } choices[] = {
            {Qt::Key_Down, "Página Inteira", Zoom::WholePage, 0}, {Qt::Key_Down, "Tamanho Normal", Zoom::Percentage, 100},
            {Qt::Key_Down, "10%", Zoom::Percentage, 10},          {Qt::Key_Down, "25%", Zoom::Percentage, 25},
            {Qt::Key_Down, "50%", Zoom::Percentage, 50},          {Qt::Key_Down, "75%", Zoom::Percentage, 75},
            {Qt::Key_Down, "100%", Zoom::Percentage, 100},        {Qt::Key_Down, "150%", Zoom::Percentage, 150},
            {Qt::Key_Home, "Largura da Página", Zoom::PageWidth, 0},
        };
        for (const auto &choice : choices) {
            SCOPED_TRACE(choice.item);
            press(Qt::Key_Z, Qt::ControlModifier);
            press(choice.key);
            ASSERT_EQ(window.AdrockComboBox1->currentText(), QString::fromUtf8(choice.item));
            EXPECT_EQ(window.ppViewer1->zoomSetting(), choice.setting);
            if (choice.setting == Zoom::Percentage) {
                EXPECT_DOUBLE_EQ(window.ppViewer1->zoom(), choice.percentage / 100.0);
            }
        }
        // Page width fills the viewer less its dead space and the bar.
        const QRect pageRect = window.ppViewer1->pageRect();
        EXPECT_NEAR(pageRect.width(), window.ppViewer1->viewport()->width() - 2 * report::ReportViewer::kDeadSpace, 1);
    });
}

TEST_F(PreviewTest, ContextMenuKeysPrintMoveTheFocusAndClose)
{
    QStringList items;
    for (const QAction *item : window.PopupMenu1->actions())
        items << item->objectName() + QLatin1Char(' ') + item->shortcut().toString();
    EXPECT_EQ(items, QStringList({"Imprime1 Ctrl+P", "N1 ", "Irparapgina1 Ctrl+G", "Zoom1 Ctrl+Z", "N2 ", "Sair1 Esc"}));

    bool closed = false;
    execute([&] {
        press(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(printed, std::vector<int>{4});
        window.B_Imprime->click();
        EXPECT_EQ(printed, (std::vector<int>{4, 4}));
        EXPECT_EQ(report.generations, 1) << "printing uses the pages already generated";

        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(window.AdrockComboBox1->hasFocus());
        press(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(window.NumEdit1->hasFocus());

        press(Qt::Key_Escape);
        // Read inside the steps, because the window is closed after them in any case.
        closed = !window.isVisible();
    });
    EXPECT_TRUE(closed);
}

TEST_F(PreviewTest, AGenerationFailureGoesToTheErrorHandlerAndTheNextEntryTriesAgain)
{
    report.fail = true;
    execute([&] {
        ASSERT_EQ(errors, std::vector<QString>{"Relatório sem dados."});
        EXPECT_EQ(window.ppViewer1->pageCount(), 0);
        EXPECT_EQ(window.L_Status->text(), "...");

        // The error box over the window takes the activation away and gives
        // it back: no new entry, no second failure.
        QDialog errorBox(&window);
        errorBox.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&errorBox));
        errorBox.close();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus is in the page box again, yet the count stays at 1: getting it back with the
        // window's activation is told apart from moving into the box.
        EXPECT_TRUE(window.NumEdit1->hasFocus());
        EXPECT_EQ(report.generations, 1);

        report.fail = false;
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_G, Qt::ControlModifier);
        // The failed attempt and this one. A generation that failed leaves the box ready to try
        // again at the next entry, unlike one that succeeded.
        EXPECT_EQ(report.generations, 2);
        EXPECT_EQ(window.ppViewer1->pageCount(), 4);
    });
}

// A report window whose "Visualiza" previews the report.
class RelatorioTeste : public framework::TF_Print_Form5 {
public:
    explicit RelatorioTeste(report::ReportLayout &report) : m_report(report) {}

    int previewsSeenRunning = 0;

protected:
    void B_VisualizaClick(QObject *Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        if (isReportRunning())
            ++previewsSeenRunning;
        Preview(Sender, m_report);
    }

private:
    report::ReportLayout &m_report;
};

TEST_F(PreviewTest, PrintFormPreviewOpensTheWindowAndReleasesItAlsoAfterAFailure)
{
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "generation fails" : "generation succeeds");
        errors.clear();
        report.fail = fail;
        RelatorioTeste form(report.layout);
        QPointer<TF_Preview> opened;
        // Stays -1 if the steps never run, which tells that case from a preview with 0 pages.
        int pages = -1;
        // Looks the window up when the timer fires, because the click creates it, and keeps it for
        // the steps and the check afterwards.
        whenOpen([&]() -> QDialog * { return opened = form.findChild<TF_Preview *>(); },
                 [&](QDialog &) { pages = opened->ppViewer1->pageCount(); });

        form.B_Visualiza->click();

        EXPECT_EQ(form.previewsSeenRunning, 1);
        EXPECT_EQ(pages, fail ? 0 : 4);
        EXPECT_EQ(errors.size(), fail ? 1u : 0u);
        // The form, its parent, is still alive here, so a null pointer shows that the preview
        // itself deleted the window.
        EXPECT_TRUE(opened.isNull()) << "the window is released when it closes";
    }
}

TEST_F(PreviewTest, PageFramePreviewGeneratesInTheWindow)
{
    framework::TF_Relatorio_Default5 relatorio;
    relatorio.QRLabel1->text = QStringLiteral("Relatório de teste");
    QPointer<TF_Preview> opened;
    int pages = -1;
    // There is no form whose children could be searched, so the window is found as the active
    // modal one.
    whenOpen([&]() -> QDialog * { return opened = qobject_cast<TF_Preview *>(QApplication::activeModalWidget()); },
             [&](QDialog &) {
                 pages = opened->ppViewer1->pageCount();
                 EXPECT_EQ(opened->windowTitle(), "Visualização");
                 EXPECT_TRUE(opened->windowState() & Qt::WindowMaximized);
             });

    relatorio.preview();

    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(opened.isNull());
}

} // namespace
