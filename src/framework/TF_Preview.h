#pragma once

#include "src/platform/ui/ToolBarLayout.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;

namespace zepra::report {
class ReportLayout;
class ReportViewer;
} // namespace zepra::report
namespace zepra::ui {
class PopupMenu;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::framework {

class TNumEdit;

// The preview window of every report: maximised, the viewer filling it,
// print and close, page navigation around the page-number box, and the
// zoom choice. The report is generated the first time the page box gets
// the focus, which it does as the window opens; the window regaining the
// activation (after an error box) is no new entry.
//
// Keys in the page box turn and scroll the pages (the box still gets
// them): Enter goes to the typed page; Page Up / Page Down scroll ten
// lines and, at the top / bottom of a page, go to the bottom of the
// previous / top of the next page, if there is one (also when the whole
// page fits, so the key turns pages at whole-page zoom); Ctrl+Home /
// Ctrl+End the first / last page; Home / End the top / bottom of the
// page; the arrows scroll one line.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    // Shows the report, modally; returns when the window closes. The
    // caller keeps the report alive meanwhile and releases the window.
    void Execute(report::ReportLayout &Report);

    report::ReportViewer *ppViewer1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *L_Status = nullptr;

    ui::SpeedButton *B_Sair = nullptr;
    ui::SpeedButton *B_Imprime = nullptr;
    QWidget *ToolButton7 = nullptr;
    QWidget *Panel4 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label2 = nullptr;
    ui::SpeedButton *SpeedButton3 = nullptr;
    ui::SpeedButton *SpeedButton4 = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    ui::SpeedButton *SpeedButton5 = nullptr;
    ui::SpeedButton *SpeedButton6 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;

    ui::PopupMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *Sair1 = nullptr;

    ui::ToolBarLayout &toolBar() { return m_toolBar; }

protected:
    virtual void FormShow();
    virtual void B_SairClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    virtual void SpeedButton3Click(QObject *Sender);
    virtual void SpeedButton4Click(QObject *Sender);
    virtual void SpeedButton5Click(QObject *Sender);
    virtual void SpeedButton6Click(QObject *Sender);
    // The first entry generates the report into the viewer.
    virtual void NumEdit1Enter(QObject *Sender);
    // Goes to the typed page. A number that is no integer raises the
    // conversion error; one below 1 (an empty box) goes nowhere. Either
    // way the box shows the current page again.
    virtual void NumEdit1Exit(QObject *Sender);
    virtual void NumEdit1KeyDown(QObject *Sender, QKeyEvent *Key);
    virtual void AdrockComboBox1Change(QObject *Sender);
    virtual void ppViewer1PageChange(QObject *Sender);
    virtual void ppViewer1StatusChange(QObject *Sender);
    virtual void Imprime1Click(QObject *Sender);
    virtual void Irparapgina1Click(QObject *Sender);
    virtual void Zoom1Click(QObject *Sender);
    virtual void Sair1Click(QObject *Sender);

    // Puts the window's texts in the current language.
    virtual void retranslateUi();

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    // Generates the report into the viewer once.
    void generate();

    ui::ToolBarLayout m_toolBar;
    report::ReportLayout *m_report = nullptr;
    bool Executed = false;
    // Whether the box is the window's current control, and whether its
    // latest focus is only the window coming back.
    bool m_inPageBox = false;
    bool m_returnToWindow = false;
};

} // namespace zepra::framework
