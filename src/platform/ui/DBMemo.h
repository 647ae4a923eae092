#pragma once

#include <QPlainTextEdit>

namespace zepra::db { class Query; }

namespace zepra::ui {

class FieldLink;

// A multi-line edit of a text field; Enter inserts a line break. The text
// is written into the field when the memo loses the focus.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setDataField(db::Query *query, const QString &fieldName);
    QString dataField() const;
    void updateRecord();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    FieldLink *m_link;
};

} // namespace zepra::ui
