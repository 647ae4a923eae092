#pragma once

// The three entry points the host calls, in this order: DBSync once with
// the name of its open Qt SQL connection, Ex_F_ExtratoBancario as often as
// the user asks for the screen, LibExit before unloading. They run on the
// host's GUI thread, inside its QApplication. A failure leaves the call as
// a std::exception whose what() is the message in UTF-8.

#include <cstdint>

#if defined(ZEPRA_EXTRATO_LIBRARY)
#define ZEPRA_EXTRATO_EXPORT __attribute__((visibility("default")))
#else
#define ZEPRA_EXTRATO_EXPORT
#endif

extern "C" {

// The first and third arguments are ignored; connectionName is the name of
// the host's QSqlDatabase connection, which the plug-in runs on.
ZEPRA_EXTRATO_EXPORT void DBSync(std::intptr_t ignored, const char *connectionName, std::intptr_t ignored2);
// The first argument is ignored; modal shows the screen modally and frees it.
ZEPRA_EXTRATO_EXPORT void Ex_F_ExtratoBancario(std::intptr_t ignored, bool modal);
ZEPRA_EXTRATO_EXPORT void LibExit();
}

namespace zepra::library {
using DBSyncFunction = void (*)(std::intptr_t, const char *, std::intptr_t);
using ExtratoBancarioFunction = void (*)(std::intptr_t, bool);
using LibExitFunction = void (*)();
} // namespace zepra::library
