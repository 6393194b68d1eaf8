#pragma once

#include <sqlite3.h>

namespace r214::embedded {

class EmbeddedSession;

// Registers the functions that stand for Oracle's built-ins (DECODE, TO_CHAR, SYSDATE, USER, and
// SUM, exact as Oracle's) and for the suite's routines of the session, under the names the
// translation gives them.
void registerEngineFunctions(sqlite3* db, EmbeddedSession* session);

}  // namespace r214::embedded
