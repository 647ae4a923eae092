#pragma once

// The routines every subsystem shares; no widgets.
//   DatabaseRoutines  small questions to the database a caller gives:
//                     company, logo, user, server clock, sequences, key list
//   ErrorTranslation  the user's text for a raw server error; the session's
//                     accounting inconsistencies
//   FormatSettings    the library's date format and decimal separator
//   TextRoutines      text helpers of the screens and the importers
//   DataBaseName      the name the plug-in gives its database
#include "DataBaseName.h"
#include "DatabaseRoutines.h"
#include "ErrorTranslation.h"
#include "FormatSettings.h"
#include "TextRoutines.h"
