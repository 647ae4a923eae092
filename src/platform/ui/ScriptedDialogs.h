#pragma once

#include "Dialogs.h"

#include <QUrl>

#include <deque>
#include <vector>

namespace zepra::ui {

// Dialogs for tests: records every message and answers from a queue. It is
// in use from construction to destruction, then the previous service is back.
class ScriptedDialogs final : public Dialogs {
public:
    struct Message {
        Kind kind;
        QString text;
        Buttons buttons;
        QString caption; // empty: the kind's usual title
    };

    // A file dialog that would have been shown.
    struct FileRequest {
        bool save; // saveFileName, else openFileName
        QString caption;
        QString directory;
        QString filter;
        QString selectedFilter = {}; // the entry chosen beforehand, if any
        QString defaultSuffix = {};
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    void queueAnswer(Button answer) { m_answers.push_back(answer); }
    const std::vector<Message> &messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

    // The next queued answer; with none queued, the only button offered.
    // Throws std::logic_error when a question comes with no answer queued.
    Button message(Kind kind, const QString &text, Buttons buttons, QWidget *parent = nullptr,
                   const QString &caption = QString()) override;

    // Answers of the file dialogs, in order; an empty text (cancelled) when
    // none is queued.
    void queueFileName(const QString &fileName) { m_fileNames.push_back(fileName); }
    const std::vector<FileRequest> &fileRequests() const { return m_fileRequests; }
    QString openFileName(const QString &caption, const QString &directory, const QString &filter,
                         QWidget *parent = nullptr) override;
    QString saveFileName(const QString &caption, const QString &directory, const QString &filter,
                         QWidget *parent = nullptr) override;
    QString openFileName(const QString &caption, const QString &directory, const QString &filter,
                         const QString &selectedFilter, const QString &defaultSuffix,
                         QWidget *parent = nullptr) override;

    // Documents the desktop would have opened; nothing is opened.
    bool openUrl(const QUrl &url) override;
    const std::vector<QUrl> &openedUrls() const { return m_openedUrls; }

    // The last text put on the clipboard; the system clipboard is not touched.
    void setClipboardText(const QString &text) override { m_clipboardText = text; }
    QString clipboardText() const { return m_clipboardText; }

private:
    QString nextFileName();

    Dialogs *m_previous;
    std::deque<Button> m_answers;
    std::vector<Message> m_messages;
    std::deque<QString> m_fileNames;
    std::vector<FileRequest> m_fileRequests;
    QString m_clipboardText;
    std::vector<QUrl> m_openedUrls;
};

} // namespace zepra::ui
