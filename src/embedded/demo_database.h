#pragma once

#include <QDate>
#include <QString>

namespace r214::embedded {

struct DemoOptions {
    int days = 30;
    int carcassesPerDay = 1500;
    quint64 seed = 214;
    QDate lastDay = QDate::currentDate();
};

// The demo database's user, who may work with every company but one.
inline constexpr const char* demoUser = "DEMO";
inline constexpr const char* demoPassword = "demo";

// Fills a new folder with a deterministic, realistic plant: companies (one without a logo),
// production lines, lots of each day with suppliers and farms, carcasses with their weighings and
// registrations, destinations, chill rooms and parameters. The role's password is given by the
// caller. The folder appears only when the database is complete.
void createDemoDatabase(const QString& folder, const DemoOptions& options, const QString& rolePassword);

// A company logo as the suite stores it: the bytes of a Windows bitmap file.
QByteArray demoLogoBitmap(const QString& name, quint32 colour);

}  // namespace r214::embedded
