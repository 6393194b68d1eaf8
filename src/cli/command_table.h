#pragma once

#include <QString>
#include <QStringList>

namespace r214::cli {

class Arguments;

// One option of the tool. Every command's options, its usage line and its help come from the
// one table of these (command_table.cpp).
struct Option {
    QString name;   // "--line", "-o"
    QString value;  // what the value stands for in the help ("ID"); empty for a flag
    QString help;
    bool repeatable = false;
};

// One command: its name, operands, the options it takes (names in the option table, the
// required ones first as `required` says), examples, and what runs it. A new command is one
// more row of the command table.
struct Command {
    QString name;
    QString operands;  // "PASTA", shown after the name
    QString summary;
    QStringList options;
    QStringList required;
    QStringList examples;
    int (*run)(const Arguments&) = nullptr;
};

// Options every command takes, read before anything else: --help, --verbose.
QStringList generalOptions();

const QList<Command>& commands();
const Command* findCommand(const QString& name);
const Option* findOption(const QString& name);

// The short usage line(s) of a command, and its whole help.
QString usageLine(const Command& command);
QString commandHelp(const Command& command);
// The tool's help: what it is, every command, the general options, passwords, exit codes. The
// man page is made from it and from each command's help at build time (cmake/man_page.cmake).
QString toolHelp();

// Exit codes.
constexpr int exitDone = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

}  // namespace r214::cli
