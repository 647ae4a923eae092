#pragma once

// The statement import engine, widget-free:
//   ImportRun           the one run skeleton, handing over an ImportRunResult
//   ImportFormat        what a file format supplies to it (FebrabanImport,
//                       TxtImport over FixedWidthImport; readers/ read the files)
//   FixedWidthImportRules  the importer's texts and switches per fixed-width layout
//   StagingRow          a reader's StatementEntry with the file values, as staged
//   ImportRunContext    what the import dialog hands a run, with the file's
//                       bytes (ImportFile reads them once); ImportPeriod
//   StagingLimits       the staging columns' widths, checked before staging
//   BalanceCheck        the balances a file states, reconciled
//   StagingTables       zepra_fin.temp_extrato_bancario; ErrorRows its error table
//   Classification      Q_TempExtratoBancario, rows as ClassifiedRow;
//                       ClassifiedRows keeps a run's rows in the database
//   Validation          the checks and their texts (ValidationTexts per format)
//   ReconciledDays      key 7 of the key list, DiasConciliados
//   ExistingStatement   Q_ExtratoBancario
//   Inconsistencies     Q_Inconsistencias
//   ImportMessage       what the user is told, as a value
//   ImportAccount       the account a run is for; ImportFormatChoice the
//                       reader by layout and bank; HistoryEditMatching the
//                       rows a history correction rewrites
//   ImportProgress      how far a run or a recording got
#include "BalanceCheck.h"
#include "Classification.h"
#include "ExistingStatement.h"
#include "FebrabanImport.h"
#include "HistoryEditMatching.h"
#include "ImportAccount.h"
#include "ImportFile.h"
#include "ImportFormat.h"
#include "ImportFormatChoice.h"
#include "ImportProgress.h"
#include "ImportMessage.h"
#include "ImportRun.h"
#include "ImportRunContext.h"
#include "ImportTransaction.h"
#include "Inconsistencies.h"
#include "ReconciledDays.h"
#include "StagingLimits.h"
#include "StagingTables.h"
#include "TxtImport.h"
#include "Validation.h"
