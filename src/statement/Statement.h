#pragma once

// Bank statement entry.
//   TF_ExtratoBancario     the statement list screen
//   ExtratoBancarioList    what that screen binds to: its queries, the
//                          account validation, the reload and the actions on
//                          the current statement, without a widget
//   ExtratoBancarioBotoes  the command states by the current statement
//   ExtratoBancarioSql     the statements of the list screen
#include "ExtratoBancarioBotoes.h"
#include "ExtratoBancarioList.h"
#include "ExtratoBancarioSql.h"
#include "TF_ExtratoBancario.h"
