/*
 * Looks a user up in an embedded database's catalog and gathers the role hashes and companies a
 * session works with. The password is checked before either is read, over the same connection.
 */
#include "embedded/catalog.h"

#include "data/error.h"
#include "embedded/embedded_database.h"
#include "embedded/password_hash.h"
#include "embedded/sqlite_connection.h"

namespace r214::embedded {

CatalogLogin logIn(const QString& folder, const QString& user, const QString& password) {
    checkEmbeddedDatabaseFolder(folder);
    SqliteConnection catalog(readOnlyFileUri(catalogFilePath(folder)), true);
    // Upper-cased once for the three queries below, so "demo" and "DEMO" look for the same row.
    CatalogLogin login{user.toUpper(), {}, {}};
    try {
        SqliteStatement userRow(catalog, QStringLiteral("SELECT PASSWORD_HASH FROM USERS WHERE NAME = ?"));
        userRow.bind(1, login.user);
        // Without a row the || stops before the column is read.
        if (!userRow.step() || !verifyPassword(password, userRow.column(0).toString()))
            throw data::Error::database(QStringLiteral("ORA-01017: nome do usuário/senha inválido; logon negado"));

        SqliteStatement roles(catalog, QStringLiteral("SELECT R.NAME, R.PASSWORD_HASH FROM USER_ROLES U "
                                                      "JOIN ROLES R ON R.NAME = U.ROLE_NAME WHERE U.USER_NAME = ?"));
        roles.bind(1, login.user);
        while (roles.step()) login.grantedRoleHashes[roles.column(0).toString()] = roles.column(1).toString();

        SqliteStatement companies(catalog, QStringLiteral("SELECT CODIGO_EMPRESA FROM USER_COMPANIES WHERE USER_NAME = ?"));
        companies.bind(1, login.user);
        while (companies.step()) login.permittedCompanies.insert(companies.column(0).toLongLong());
    } catch (const data::Error& error) {
        // The refusal thrown above lands here too; its prefix lets it through unchanged, while a
        // failed read is reported as a file error that names the catalog.
        if (error.message().startsWith(u"ORA-")) throw;
        throw data::Error::file(QStringLiteral("O catálogo %1 do banco de dados embutido não pode ser lido: %2")
                                      .arg(catalogFilePath(folder), error.message()));
    }
    return login;
}

}  // namespace r214::embedded
