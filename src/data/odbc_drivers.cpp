/*
 * Picks Oracle's driver from a list of ODBC driver names, or throws a message that gives the word
 * size to install for.
 */
#include "data/odbc_drivers.h"

#include "data/error.h"

namespace r214::data {

QString chooseOracleOdbcDriver(const QStringList& installedDrivers, int bits) {
    // The first name that begins with "Oracle", in any letter case, wins, so the list's order
    // decides between several clients.
    for (const QString& name : installedDrivers)
        if (name.startsWith(QLatin1String("Oracle"), Qt::CaseInsensitive)) return name;
    throw Error::database(
        QStringLiteral("Nenhum driver ODBC do Oracle está instalado neste computador para programas de %1 bits. Instale o "
                       "Oracle Instant Client de %1 bits, pacotes Basic e ODBC, e rode o odbc_install.exe que vem nele; "
                       "ou informe o nome do driver na variável de ambiente R214_ODBC_DRIVER.")
            .arg(bits));
}

}  // namespace r214::data
