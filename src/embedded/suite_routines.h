#pragma once

#include <QString>

namespace r214::embedded {

// A routine of the suite's database as the embedded engine provides it: either a function
// registered on the engine, or an expansion into a sub-query where the routine only reads tables.
struct SuiteRoutine {
    const char* name;           // as Oracle names it, schema and package included
    bool isProcedure;
    const char* engineFunction; // registered on the engine; null when expanded
    const char* expansion;      // SQL with $1 standing for the argument; null when a function
};

// Looks a dotted name up case-blind; null when the suite has no such routine.
const SuiteRoutine* findSuiteRoutine(const QString& dottedName);

}  // namespace r214::embedded
