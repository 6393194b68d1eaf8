#pragma once

#include "session/global_library.h"
#include "support/test_database.h"

#include <memory>

namespace r214::testing {

// A small plant where every row stands for a case of the report (see the .cpp). The slaughter
// day is 2026-12-15; line 10 of company 1 has the carcasses 1 to 4 listed there.
void addReportFixture(TestDatabase& database);

inline const QDate fixtureDay(2026, 12, 15);

// Adds `count` carcasses to lot 7 of line 10 on the fixture's day, slaughtered after its own
// (sequences 101 on), each weighed at 10:00 with its own weight; before addReportFixture's commit.
void addCarcasses(TestDatabase& database, int count);

// The session module connected to a test database as TESTER, with a default company.
std::unique_ptr<session::TGlobal_Library> connectSession(const TestDatabase& database, const QString& defaultCompany);

}  // namespace r214::testing
