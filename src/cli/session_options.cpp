#include "session_options.h"

namespace r214::cli {

QStringList sessionOptions() {
    return {QStringLiteral("--server"), QStringLiteral("--user"), QStringLiteral("--password"), QStringLiteral("--company")};
}

QString required(const Arguments& arguments, const QString& option) {
    const auto value = arguments.value(option);
    if (!value) throw UsageError(QStringLiteral("Option %1 is required").arg(option));
    return *value;
}

std::unique_ptr<session::TGlobal_Library> openSession(const Arguments& arguments) {
    auto module = std::make_unique<session::TGlobal_Library>();
    module->openSession(required(arguments, QStringLiteral("--server")),
                        arguments.value(QStringLiteral("--user")).value_or(QString()),
                        arguments.value(QStringLiteral("--password")).value_or(QString()), QString());
    if (const auto company = arguments.value(QStringLiteral("--company"))) {
        bool ok = false;
        const double code = company->toDouble(&ok);
        if (!ok) throw UsageError(QStringLiteral("--company takes a number, not %1").arg(*company));
        module->SetEmpresa(code);
    }
    return module;
}

}  // namespace r214::cli
