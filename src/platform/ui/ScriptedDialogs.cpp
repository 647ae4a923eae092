/*
 * Stands in for the real dialogs: each request is recorded and answered from queues filled
 * beforehand. Construction installs the object as the current service and destruction puts the
 * previous one back, so nested instances must end in reverse order.
 */
#include "ScriptedDialogs.h"

#include <stdexcept>

namespace zepra::ui {

ScriptedDialogs::ScriptedDialogs() : m_previous(Dialogs::setInstance(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::setInstance(m_previous);
}

Dialogs::Button ScriptedDialogs::message(Kind kind, const QString &text, Buttons buttons, QWidget *,
                                         const QString &caption)
{
    // Recorded before an answer is sought, so a question that ends in the exception below is still
    // listed.
    m_messages.push_back({kind, text, buttons, caption});
    // A queued answer is used up by the next message of any kind, even one offering only Ok, and
    // is not checked against the buttons.
    if (!m_answers.empty()) {
        const Button answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // Equality holds only for a single flag: Ok alone matches, Yes with No (0x4 | 0x8) matches
    // nothing and goes on to the throw.
    for (Button only : {Ok, Cancel, Yes, No})
        if (buttons == only)
            return only;
    if (buttons == NoButton)
        return Ok;
    throw std::logic_error("No answer queued for the question: " + text.toStdString());
}

// Open and save requests share this queue, so names must be queued in the order the dialogs come.
QString ScriptedDialogs::nextFileName()
{
    if (m_fileNames.empty())
        return {};
    QString fileName = m_fileNames.front();
    m_fileNames.pop_front();
    return fileName;
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &directory,
                                      const QString &filter, QWidget *)
{
    m_fileRequests.push_back({false, caption, directory, filter});
    return nextFileName();
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &directory, const QString &filter,
                                      const QString &selectedFilter, const QString &defaultSuffix, QWidget *)
{
    m_fileRequests.push_back({false, caption, directory, filter, selectedFilter, defaultSuffix});
    return nextFileName();
}

bool ScriptedDialogs::openUrl(const QUrl &url)
{
    m_openedUrls.push_back(url);
    return true;
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &directory,
                                      const QString &filter, QWidget *)
{
    m_fileRequests.push_back({true, caption, directory, filter});
    return nextFileName();
}

} // namespace zepra::ui
