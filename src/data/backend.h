#pragma once

#include "data/column_type.h"
#include "data/param.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>

namespace r214::data {

// What differs between the database engines behind a connection: the open Qt database, how a
// statement is rewritten for the engine, how values are bound, what a result column declares.
class Backend {
public:
    virtual ~Backend() = default;

    virtual QSqlDatabase database() const = 0;

    // The statement as the engine runs it; :name parameters stay in place.
    virtual QString translate(const QString& sql) = 0;

    // Statements that the engine carries out itself instead of running them; true when handled.
    virtual bool executeCommand(const QString& sql) = 0;

    // What stands for a parameter in the statement: a plain positional marker unless the engine
    // needs the value converted where it is used.
    virtual QString marker(const Param&) const { return QStringLiteral("?"); }

    virtual QVariant bindValue(const Param& param) const = 0;

    // The declared type of a column of an executed query.
    virtual ColumnType columnType(const QSqlQuery& query, int column) const = 0;

    // A second engine connection inside this same session (its log-in, role and settings
    // shared), when the engine can make one without logging in again; null when it cannot.
    // It belongs to the thread that asks for it.
    virtual std::unique_ptr<Backend> openSibling(const QString& qtConnectionName) {
        Q_UNUSED(qtConnectionName);
        return nullptr;
    }
};

}  // namespace r214::data
