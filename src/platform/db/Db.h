#pragma once

// The database layer, our stand-in for the platform's datasets.
//   Database           a named database on its own connection or the host's;
//                      DatabaseHandle keeps one that may be freed first
//   Connection         opening SQLite folders and PostgreSQL servers
//   Dialect            what SQLite and PostgreSQL write differently
//                      (SqliteDialect, PostgresDialect, SqliteFunctions)
//   Query, Field       a statement's rows in memory, current row, edit state,
//                      cached updates written through UpdateSql
//   QueryModel         a Query shown in a Qt view
//   PreparedStatement  prepared once, run many times; forEachRow streams
//   SqlParameters      named parameters to positional ones
//   DbError            a failure, with the engine's text
#include "Connection.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "DbError.h"
#include "Dialect.h"
#include "Field.h"
#include "PreparedStatement.h"
#include "Query.h"
#include "QueryModel.h"
#include "SqlParameters.h"
#include "UpdateSql.h"
