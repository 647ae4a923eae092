#pragma once

#include <QString>

namespace zepra::import {

// A message the import shows the user. The run gives it back instead of
// showing it, so the screens and the command line use the same words.
struct ImportMessage {
    enum class Kind { Error, Warning, Information };

    Kind kind = Kind::Information;
    QString text;
    // The engine's own text behind a translated failure, for the technical
    // copy only; empty for the system's own messages.
    QString detail;

    static ImportMessage error(const QString &text) { return {Kind::Error, text, {}}; }
    static ImportMessage warning(const QString &text) { return {Kind::Warning, text, {}}; }
    static ImportMessage information(const QString &text) { return {Kind::Information, text, {}}; }

    bool operator==(const ImportMessage &) const = default;
};

} // namespace zepra::import
