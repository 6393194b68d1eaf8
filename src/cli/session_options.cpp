#include "session_options.h"

#include "password.h"

namespace r214::cli {

std::unique_ptr<session::TGlobal_Library> openSession(const Arguments& arguments) {
    const QString server = arguments.required(QStringLiteral("--server"));
    const auto company = arguments.wholeNumber(QStringLiteral("--company"));
    const QString password = readPassword(arguments);
    auto module = std::make_unique<session::TGlobal_Library>();
    module->openSession(server, arguments.value(QStringLiteral("--user")).value_or(QString()), password, QString());
    if (company) module->SetEmpresa(double(*company));
    return module;
}

}  // namespace r214::cli
