#pragma once

#include "data/backend.h"
#include "data/map_rules.h"
#include "data/protected_files.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace r214::data {

class Query;

// What opening an engine for a connection needs. The Qt connection name is unique to this open.
struct ConnectRequest {
    QString database;
    QString userName;
    QString password;
    QString qtConnectionName;
};

// Opens the engine that a database name chooses, logged in; throws data::Error. The data layer
// knows no engine above it: whoever creates a connection hands it the factory, as QtSql reaches
// its drivers by registered name.
using BackendFactory = std::function<std::unique_ptr<Backend>(const ConnectRequest&)>;

// A database connection: where to connect, as whom, with which free parameters and type-mapping
// rules, and a hook run right after each successful connect. Its backend factory opens the
// engine the database name chooses.
class Connection {
public:
    explicit Connection(QString connectionName);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& connectionName() const { return m_connectionName; }

    const QString& driverId() const { return m_driverId; }
    void setDriverId(const QString& driverId) { m_driverId = driverId; }
    const QString& database() const { return m_database; }
    void setDatabase(const QString& database) { m_database = database; }
    const QString& userName() const { return m_userName; }
    void setUserName(const QString& userName) { m_userName = userName; }
    const QString& password() const { return m_password; }
    // Kept while the connection may log in with it again (a reopen, a second connection of a
    // server that needs one); forgotten when replaced and when the connection goes.
    void setPassword(const QString& password);

    // Free name=value parameters; names compare case-blind.
    std::optional<QString> param(const QString& name) const;
    void setParam(const QString& name, const QString& value);
    void removeParam(const QString& name);

    const std::vector<MapRule>& mapRules() const { return m_mapRules; }
    void setMapRules(std::vector<MapRule> rules) { m_mapRules = std::move(rules); }

    void setAfterConnect(std::function<void(Connection&)> hook) { m_afterConnect = std::move(hook); }
    void setBackendFactory(BackendFactory factory) { m_backendFactory = std::move(factory); }

    // Connects and runs the after-connect hook; when the hook fails the connection is closed
    // again and the hook's error leaves the call.
    void open();
    // Makes second connections of this one's session, for work beside it on another thread,
    // which makes, uses and releases each. Everything it needs is taken now, on this
    // connection's thread, so that this connection may close meanwhile. The engine gives a
    // connection inside the same session when it can; otherwise each is a log-in like this
    // one's, after-connect hook included.
    std::function<std::unique_ptr<Connection>()> siblingMaker() const;
    // The same, only where the engine gives a connection inside the same session; empty where
    // each would be a log-in of its own.
    std::function<std::unique_ptr<Connection>()> sessionSiblingMaker() const;
    // The engine's hold on what is committed now (see ReadSnapshot); null where it has none.
    std::unique_ptr<ReadSnapshot> holdReadSnapshot();
    // The queries' statements, as bound now, announced to the engine as read together (see
    // Backend::readTogether); null where the engine shares nothing among them.
    std::unique_ptr<SharedReading> readTogether(const std::vector<Query*>& queries);
    // Counts the sessions this connection has opened: rows read under another number came from
    // another session.
    int sessionNumber() const { return m_sessionNumber; }
    void close();
    bool isOpen() const { return m_backend != nullptr; }
    // The files of the open database that no output may replace (see Backend::databaseFiles);
    // they are kept from every output while the connection is open (see refuseProtectedFile).
    QStringList databaseFiles() const;

    Backend& backend();

private:
    void takeSettingsOf(const Connection& other);
    void attach(std::unique_ptr<Backend> backend);

    QString m_connectionName;
    QString m_driverId;
    QString m_database;
    QString m_userName;
    QString m_password;
    std::vector<std::pair<QString, QString>> m_params;
    std::vector<MapRule> m_mapRules;
    std::function<void(Connection&)> m_afterConnect;
    BackendFactory m_backendFactory;
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<ProtectedFiles> m_protectedFiles;
    int m_sessionNumber = 0;
};

}  // namespace r214::data
