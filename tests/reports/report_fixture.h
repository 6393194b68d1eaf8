#pragma once

#include "support/test_database.h"

namespace r214::testing {

// A small plant where every row stands for a case of the report (see the .cpp). The slaughter
// day is 2026-12-15; line 10 of company 1 has the carcasses 1 to 4 listed there.
void addReportFixture(TestDatabase& database);

inline const QDate fixtureDay(2026, 12, 15);

}  // namespace r214::testing
