#pragma once

#include <exception>
#include <functional>

namespace zepra::ui {

// Cancels the current action without a message; never reaches the handler.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operação cancelada."; }
};

// Qt does not carry an exception through its event loop, so every slot of a
// screen runs inside run(): what the slot leaves unhandled goes to the one
// handler the library installs (its error form), or to a plain error box.
class UnhandledExceptions {
public:
    using Handler = std::function<void(const std::exception &)>;

    // An empty handler puts the plain error box back.
    static void setHandler(Handler handler);
    static bool hasHandler();

    // Runs the action; an exception it leaves goes to the handler.
    static void run(const std::function<void()> &action) noexcept;
    // Hands one exception to the handler, as run() does.
    static void handle(const std::exception &error) noexcept;
    // The plain error box with the exception's text.
    static void showDefault(const std::exception &error) noexcept;
};

} // namespace zepra::ui
