#pragma once

#include "data/query.h"
#include "embedded/demo_database.h"
#include "session/global_library.h"
#include "session/role_password_setting.h"

#include <QDate>
#include <QFileInfo>

// Makes a demo database of one day in folder unless the folder is there already (benchmarks share
// their days: making one can take longer than the benchmark). Line 1 takes about two fifths of
// the day's carcasses.
inline void makeDemoDay(const QString& folder, int carcassesPerDay, quint64 seed = 214) {
    using namespace r214;
    if (QFileInfo::exists(folder)) return;
    embedded::DemoOptions options;
    options.days = 1;
    options.carcassesPerDay = carcassesPerDay;
    options.seed = seed;
    embedded::createDemoDatabase(folder, options, session::ensureRolePassword());
}

// The big day the preview and export benchmarks share: a demo day of 250,000 carcasses, about
// 109,000 of them on line 1, in build/bench-109k-day-db.
inline constexpr const char* bigDayFolder = "bench-109k-day-db";
inline constexpr int bigDayCarcasses = 250000;
inline constexpr quint64 bigDaySeed = 9;

// Opens module's session on the demo day in folder, made there first when the folder is absent.
// Returns the day.
inline QDate openDemoDay(r214::session::TGlobal_Library& module, const QString& folder, int carcassesPerDay,
                         quint64 seed = 214) {
    using namespace r214;
    makeDemoDay(folder, carcassesPerDay, seed);
    module.openSession(folder, QLatin1String(embedded::demoUser), QLatin1String(embedded::demoPassword),
                       QStringLiteral("1"));
    data::Query day(module.DBXConnection);
    day.setSql({QStringLiteral("SELECT MAX(DATA_ABATE) FROM VELDA_PEC.REGISTRO_ABATE")});
    day.open();
    return day.field(0).asDateTime().date();
}

// Opens module's session on the bench day in folder, a demo database of one day grown so that
// line 1 holds 10,000 carcasses, made there first when the folder is absent. Returns the day.
inline QDate openBenchDay(r214::session::TGlobal_Library& module, const QString& folder) {
    return openDemoDay(module, folder, 23000);
}
