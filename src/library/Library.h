#pragma once

// The plug-in's composition root: the only place that creates the shared
// objects and hands the database down to them.
//   Exports, LibraryEntry     DBSync, Ex_F_ExtratoBancario, LibExit
//   SharedObjects             start-up and unload; the shared search dialogs,
//                             the error form and every statement screen
//   TDataModule_Library       the database, the language and the grid texts
//   LibrarySettings, IniFile, HostParameters, GridLocalizer
//                             what the deployment and the host configure
//   ExtratoBancarioLauncher   how a statement screen is shown
//   TF_Erro, TF_ProcessarContabilizacaoInconsistencia
//                             the error form and its inconsistency list
//   TF_ContasCorrentesListagem  the bank-account list the host prints
#include "DataModule_Library.h"
#include "Exports.h"
#include "ExtratoBancarioLauncher.h"
#include "GridLocalizer.h"
#include "HostParameters.h"
#include "IniFile.h"
#include "LibrarySettings.h"
#include "SharedObjects.h"
#include "TF_ContasCorrentesListagem.h"
#include "TF_Erro.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
