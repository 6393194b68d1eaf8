#pragma once

#include <QString>
#include <map>
#include <set>

namespace r214::embedded {

// What the catalog says of a user who has logged in.
struct CatalogLogin {
    QString user;                                 // upper case, as the database reports it
    std::map<QString, QString> grantedRoleHashes;  // role name -> its password hash
    std::set<qint64> permittedCompanies;
};

// Checks user and password against the catalog of an embedded database; throws a database
// error ("ORA-01017: ...") for an unknown user or a wrong password, alike.
CatalogLogin logIn(const QString& folder, const QString& user, const QString& password);

}  // namespace r214::embedded
