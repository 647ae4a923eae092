#pragma once

// The base screens every screen derives from, and what they share.
//   TF_Global_Form5, TF_Single_Form5, TF_Consult_Form5   single screens
//   TF_EntryGrid5        the list screens (browse) over one main query
//   TF_DetailGrid5       the record editors a list screen opens
//   TF_FiltroGlobal2, TFilter5, FilterStatement, FilterCriteria
//                        the criteria filter and the plain parameter dialog
//   StatementSections, TitleClickSort    where a WHERE and ORDER BY go
//   BrowseButtonRules, PermissionFlags   which commands a screen enables
//   RecordRoutines       RegistroAlterado, HabilitaControles
//   TF_Print_Form5, TF_Relatorio_Default5, TF_Listagem5, TF_Preview,
//   TF_RelatorioExportar, QueryExport, AbrirPlanilha
//                        report windows, page frame, listing, preview, exports
//   NumEdit, EnterAsTab, KeyPreview      shared widget behaviour
#include "AbrirPlanilha.h"
#include "BrowseButtonRules.h"
#include "EnterAsTab.h"
#include "FilterCriteria.h"
#include "FilterStatement.h"
#include "KeyPreview.h"
#include "NumEdit.h"
#include "PermissionFlags.h"
#include "QueryExport.h"
#include "RecordRoutines.h"
#include "StatementSections.h"
#include "TF_Consult_Form5.h"
#include "TF_DetailGrid5.h"
#include "TF_EntryGrid5.h"
#include "TF_FiltroGlobal2.h"
#include "TF_Global_Form5.h"
#include "TF_Listagem5.h"
#include "TF_Preview.h"
#include "TF_Print_Form5.h"
#include "TF_RelatorioExportar.h"
#include "TF_Relatorio_Default5.h"
#include "TF_Single_Form5.h"
#include "TFilter5.h"
#include "TitleClickSort.h"
