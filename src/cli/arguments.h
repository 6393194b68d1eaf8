#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace r214::cli {

struct Command;

// A wrong command line, with the text to show; the tool then prints the usage and exits 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A command's words read against its options in the table: options of the form --name VALUE,
// flags, and the words that are not options. Throws UsageError for an option the command does
// not take, a missing value, or an option given twice that may be given once.
class Arguments {
public:
    Arguments(const Command& command, const QStringList& words);

    const Command& command() const { return m_command; }
    std::optional<QString> value(const QString& option) const;
    // Every value of an option that may be given several times, in order.
    QStringList values(const QString& option) const;
    // A value that must be given.
    QString required(const QString& option) const;
    // A whole number of at most `digits` digits, 0 or more (no sign, fraction or exponent).
    std::optional<qint64> wholeNumber(const QString& option, int digits = 15) const;
    bool flag(const QString& name) const { return m_flags.contains(name); }
    const QStringList& positional() const { return m_positional; }

private:
    const Command& m_command;
    QStringList m_names;
    QStringList m_values;
    QStringList m_positional;
    QStringList m_flags;
};

}  // namespace r214::cli
