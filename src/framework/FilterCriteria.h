#pragma once

#include "FilterStatement.h"

#include <vector>

namespace zepra::db {
class Query;
class UpdateSql;
} // namespace zepra::db

namespace zepra::framework {

// The criteria of the filter dialog live in an in-memory row set: a select
// that returns no row and fixes five blank-padded text columns, conector (2),
// campo (30), operador (15), valor1 (40) and valor2 (40), with cached
// updates whose statements are comments, so rows are only ever kept in the
// cache. The browse keeps one such store and the dialog another.

// Gives the query the store's statement and comment update object (owned
// by the query) and opens it empty.
void openCriteriaStore(db::Query &store);

// Empties `to` (close and reopen) and appends every row of `from` in order,
// copying the fields by position.
void copyCriteria(db::Query &from, db::Query &to);

// The widths of the store's columns. A longer text written into one of
// them is cut to the width, as the edits of the dialog allow no more.
inline constexpr int kConectorWidth = 2;
inline constexpr int kCampoWidth = 30;
inline constexpr int kOperadorWidth = 15;
inline constexpr int kValorWidth = 40;

// The store's rows in order, as criteria (the row being edited as it
// stands); the current row does not move.
std::vector<FilterCriterion> criteriaOf(db::Query &store);

} // namespace zepra::framework
