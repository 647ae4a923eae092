#pragma once

#include "src/platform/report/ReportLayout.h"

#include <memory>

namespace zepra::db {
class Database;
class Query;
} // namespace zepra::db

namespace zepra::import {

// "Relatório de Inconsistências": the inconsistency list of the run,
// one shaded group per kind, the error and its solution side by side.
class RB_Inconsistencias {
public:
    explicit RB_Inconsistencias(db::Database &database);
    ~RB_Inconsistencias();

    // Q_Inconsistencias, reopened over the error table as it is now.
    db::Query &Q_Inconsistencias() { return *m_query; }
    void abre();

    report::ReportLayout ppReport;

private:
    void monta();
    void RB_InconsistenciasBeforePrint();

    db::Database &m_database;
    std::unique_ptr<db::Query> m_query;
};

} // namespace zepra::import
