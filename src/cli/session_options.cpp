/*
 * Turns the connection options shared by the commands into an open session and an optional company
 * number.
 */
#include "session_options.h"

#include "password.h"

namespace r214::cli {

std::unique_ptr<session::TGlobal_Library> openSession(const Arguments& arguments) {
    const QString server = arguments.required(QStringLiteral("--server"));
    const QString user = arguments.required(QStringLiteral("--user"));
    // Read after the two required options, so a missing one is reported before the user is asked
    // for a password.
    const QString password = readPassword(arguments);
    auto module = std::make_unique<session::TGlobal_Library>();
    module->openSession(server, user, password, QString());
    return module;
}

std::optional<double> chosenCompany(const Arguments& arguments) {
    const auto company = arguments.wholeNumber(QStringLiteral("--company"));
    // Tests presence, not value: "--company 0" gives 0, while leaving the option out gives
    // nullopt.
    if (!company) return std::nullopt;
    return double(*company);
}

}  // namespace r214::cli
