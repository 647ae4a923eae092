#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// The value conventions of the server the ERP was written for, as the
// import engine binds and reads them.
namespace zepra::import {

// An empty text is null on the server the ERP was written for.
QVariant textValue(const std::optional<QString> &text);
QVariant numberValue(const std::optional<double> &number);

// Reading what either engine gives back.
std::optional<double> numberOf(const QVariant &value);
std::optional<QString> textOf(const QVariant &value); // empty reads as null
QDate dayOf(const QVariant &value);

// A day as the library writes it: "dd/mm/yyyy".
QString dayText(const QDate &day);
// A number as a text field shows it: whole numbers without decimals.
QString numberText(double number);
QString numberText(const std::optional<double> &number); // empty for null

} // namespace zepra::import
