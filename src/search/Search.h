#pragma once

// The shared search dialogs, each working on the database it was given.
//   TF_PesquisaGlobal         rows of the caller's query, optional word search
//   TF_PesquisaGlobal2, TF_PesquisaGlobal5
//                             column-and-operator word search
//                             (ColumnSearchDialog, WordSearchPanel,
//                             SearchStatement)
//   TF_PesquisaGlobal5Report  report parameters, single or multiple choice
//                             (TParametrosPesquisa, ReportSearchStatement)
//   ToggleTitleSort           the first dialog's title-click sort
#include "ColumnSearchDialog.h"
#include "ReportSearchStatement.h"
#include "SearchStatement.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TParametrosPesquisa.h"
#include "ToggleTitleSort.h"
#include "WordSearchPanel.h"
