#pragma once

#include <QLineEdit>
#include <functional>

namespace zepra::db { class Query; }

namespace zepra::ui {

class FieldLink;

// A single-line edit of a field. The typed text is written into the field
// when the edit loses the focus (or on updateRecord()); then its exit
// handler runs. An error of the exit handler raised on focus loss goes to
// UnhandledExceptions; called by code, it propagates.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    using ExitHandler = std::function<void(DBEdit &sender)>;

    explicit DBEdit(QWidget *parent = nullptr);
    ~DBEdit() override;

    void setDataField(db::Query *query, const QString &fieldName);
    QString dataField() const;
    db::Query *query() const;

    // Writes the pending text into the field now. Errors propagate, so a
    // caller that must not go on with a refused value calls this before it
    // moves the focus away.
    void updateRecord();
    // Text typed since the field was last shown.
    bool isModifiedByUser() const { return m_modifiedByUser; }

    void setOnExit(ExitHandler handler) { m_onExit = std::move(handler); }
    ExitHandler onExit() const { return m_onExit; }

signals:
    // Mouse and focus events a screen may bind.
    void clicked();
    void doubleClicked();
    void entered();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    FieldLink *m_link;
    ExitHandler m_onExit;
    bool m_modifiedByUser = false;
};

} // namespace zepra::ui
