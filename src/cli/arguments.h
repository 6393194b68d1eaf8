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
    Arguments(const QStringList& words, const QStringList& optionsWithValue);

    std::optional<QString> value(const QString& option) const;
    int intValue(const QString& option, int fallback) const;
    const QStringList& positional() const { return m_positional; }

private:
    QStringList m_names;
    QStringList m_values;
    QStringList m_positional;
};

}  // namespace r214::cli
