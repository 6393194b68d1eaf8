#pragma once

#include "data/param.h"
#include "data/result_cursor.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace r214::data {

// Held while a run reads: every read on the connection that took it sees the database as it was
// when it was taken, until it is released.
class ReadSnapshot {
public:
    virtual ~ReadSnapshot() = default;
    // Whether second connections of the session, made while it is held, read that same state.
    virtual bool sharedWithSiblings() const = 0;
};

// A statement as a query hands it to the engine: translated, with a positional marker for each
// value, and the values in order.
struct BoundStatement {
    QString sql;
    std::vector<QVariant> values;
};

// Held while statements announced together (see Backend::readTogether) may run.
class SharedReading {
public:
    virtual ~SharedReading() = default;
    // Whether the first statement, read to its end, reads the rows of others as well: those then
    // cost next to nothing once it has been read, and nothing is gained by reading them beside it.
    virtual bool othersComeWithTheFirst() const { return false; }
};

// Stretches of a statement's rows (see Backend::splitInOrder), and what keeps them one state.
struct OrderedSplit {
    std::vector<BoundStatement> stretches;
    // Held until the stretches are read, where the connection held no state for them before.
    std::unique_ptr<ReadSnapshot> hold;
};

// What differs between the database engines behind a connection: how a statement is rewritten
// for the engine, how values are bound, and how the engine runs it and hands back its rows.
class Backend {
public:
    virtual ~Backend() = default;

    // The statement as the engine runs it; :name parameters stay in place.
    virtual QString translate(const QString& sql) = 0;

    // Statements that the engine carries out itself instead of running them; true when handled.
    virtual bool executeCommand(const QString& sql) = 0;

    // What stands for a parameter in the statement: a plain positional marker unless the engine
    // needs the value converted where it is used.
    virtual QString marker(const Param&) const { return QStringLiteral("?"); }

    virtual QVariant bindValue(const Param& param) const = 0;

    // Runs a translated statement whose markers take the values in order; throws the engine's error.
    virtual std::unique_ptr<ResultCursor> run(const QString& sql, const std::vector<QVariant>& values) = 0;

    // Statements that will run in the same state of the database, as bound now, on this connection
    // or its siblings: an engine that sees work they share may do it once for all of them while
    // the hold lasts. Each still returns exactly the rows it would alone. Null where nothing is
    // shared.
    virtual std::unique_ptr<SharedReading> readTogether(const std::vector<BoundStatement>&) { return nullptr; }

    // Called from another thread: the statement this connection runs, and any it starts later,
    // fail with the engine's error. Engines that cannot stop a statement let it run to its end.
    virtual void interrupt() {}

    // Makes second engine connections inside this same session (its log-in, role and settings
    // shared), when the engine can without logging in again; empty when it cannot. Each belongs
    // to the thread that makes it, and this backend may be gone by then.
    virtual std::function<std::unique_ptr<Backend>()> siblingMaker() const { return {}; }

    // The statement's rows in stretches of its order, at most that many, each read by a statement
    // of its own on a second connection of the session (see siblingMaker): read one after another,
    // they give exactly its rows, from one state that every connection made while the split is
    // kept reads. Empty where the engine sees no such cut, or none that pays.
    virtual OrderedSplit splitInOrder(const BoundStatement&, int) { return {}; }

    // Pins what this connection reads from now on to what is committed now; null where the engine
    // keeps each statement to its own consistent view and nothing more can be had.
    virtual std::unique_ptr<ReadSnapshot> holdReadSnapshot() { return nullptr; }

    // The files on this machine that hold the database, with those the engine makes beside them
    // while it writes; none where the database lives on a server.
    virtual QStringList databaseFiles() const { return {}; }
};

}  // namespace r214::data
