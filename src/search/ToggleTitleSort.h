#pragma once

#include <QString>

namespace zepra::search {

// The toggling title-click sort of the first search dialog: the statement
// taken as one text, cut at the first "where" and the first "order by"
// (found without letter case, anywhere in the text), then put together as
// head, " where " and the condition, and " order by " with the clicked field
// in double quotes and a direction. The direction is DESC when the statement
// already ascends by that field as this sort writes it, otherwise ASC, so
// clicking the same title alternates. A trailing line end is dropped before
// cutting. The words count as whole words of the SQL only, not inside a
// literal, a quoted name or a comment; a sub-query's own "where" still
// cuts there.
//
// When the statement already ends in "order by" and exactly the quoted
// field (the caller's own ascending order), the click descends.
QString toggledTitleSort(const QString &statement, const QString &fieldName);

} // namespace zepra::search
