#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace zepra::framework {

// Key preview: the form sees each key press before its focused control
// (or before itself when nothing has the focus). The handler returns true
// to consume the key; it runs through UnhandledExceptions, so an error it
// raises reaches the error form and lets the key through.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent *event)>;

    KeyPreview(QWidget *form, Handler handler, bool enabled = true);
    ~KeyPreview() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    Handler m_handler;
    bool m_enabled;
};

} // namespace zepra::framework
