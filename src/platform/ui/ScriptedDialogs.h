#pragma once

#include "Dialogs.h"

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
    Button message(Kind kind, const QString &text, Buttons buttons, QWidget *parent = nullptr) override;

private:
    Dialogs *m_previous;
    std::deque<Button> m_answers;
    std::vector<Message> m_messages;
};

} // namespace zepra::ui
