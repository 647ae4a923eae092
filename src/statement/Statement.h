#pragma once

// Bank statement entry.
//   TF_ExtratoBancario     the statement list screen
//   TF_ExtratoBancarioDetalhe  the statement editor it opens: the header
//                          and the entry grid
//   ExtratoBancarioDetalhe what the editor binds to: the entries, their
//                          column states, lookups and checks, without a
//                          widget (its statements in ExtratoBancarioDetalheSql)
//   ExtratoBancarioList    what that screen binds to: its queries, the
//                          account validation, the reload and the actions on
//                          the current statement, without a widget
//   ExtratoBancarioBotoes  the command states by the current statement
//   ExtratoBancarioSql     the statements of the list screen and its reports
//   TF_ExtratoBancarioRelatorio  the print window; ExtratoBancarioListagem
//                          (ppReport1) and ExtratoBancarioConferencia
//                          (ppReportConferencia) are its two reports
#include "ExtratoBancarioBotoes.h"
#include "ExtratoBancarioConferencia.h"
#include "ExtratoBancarioDetalhe.h"
#include "ExtratoBancarioDetalheSql.h"
#include "ExtratoBancarioListagem.h"
#include "ExtratoBancarioList.h"
#include "ExtratoBancarioSql.h"
#include "TF_ExtratoBancario.h"
#include "TF_ExtratoBancarioDetalhe.h"
#include "TF_ExtratoBancarioRelatorio.h"
