#pragma once

#include "data/query.h"
#include "embedded/demo_database.h"
#include "session/global_library.h"
#include "session/role_password_setting.h"

#include <QDate>
#include <QFileInfo>

// Opens module's session on the bench day in folder, a demo database of one day grown so that
// line 1 holds 10,000 carcasses, made there first when the folder is absent (the benchmarks share
// it: making it takes longer than any of them). Returns the day.
inline QDate openBenchDay(r214::session::TGlobal_Library& module, const QString& folder) {
    using namespace r214;
    embedded::DemoOptions options;
    options.days = 1;
    options.carcassesPerDay = 23000;  // line 1 takes about two fifths of the day: 10,000 carcasses
    if (!QFileInfo::exists(folder)) embedded::createDemoDatabase(folder, options, session::ensureRolePassword());
    module.openSession(folder, QLatin1String(embedded::demoUser), QLatin1String(embedded::demoPassword),
                       QStringLiteral("1"));
    data::Query day(module.DBXConnection);
    day.setSql({QStringLiteral("SELECT MAX(DATA_ABATE) FROM VELDA_PEC.REGISTRO_ABATE")});
    day.open();
    return day.field(0).asDateTime().date();
}
