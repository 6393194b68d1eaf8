#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace r214::cli {

// A wrong command line, with the text to show.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Options of the form --name VALUE, and the words that are not options.
class Arguments {
public:
    Arguments(const QStringList& words, const QStringList& optionsWithValue, const QStringList& flags = {});

    std::optional<QString> value(const QString& option) const;
    // Every value of an option that may be given several times, in order.
    QStringList values(const QString& option) const;
    int intValue(const QString& option, int fallback) const;
    bool flag(const QString& name) const { return m_flags.contains(name); }
    const QStringList& positional() const { return m_positional; }

private:
    QStringList m_names;
    QStringList m_values;
    QStringList m_positional;
    QStringList m_flags;
};

}  // namespace r214::cli
