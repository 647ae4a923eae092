#pragma once

#include <QString>

namespace zepra::import {

// A message the import shows the user. The run gives it back instead of
// showing it, so the screens and the command line use the same words.
struct ImportMessage {
    enum class Kind { Error, Warning, Information };

    Kind kind = Kind::Information;
    QString text;

    static ImportMessage error(const QString &text) { return {Kind::Error, text}; }
    static ImportMessage warning(const QString &text) { return {Kind::Warning, text}; }
    static ImportMessage information(const QString &text) { return {Kind::Information, text}; }

    bool operator==(const ImportMessage &) const = default;
};

} // namespace zepra::import
