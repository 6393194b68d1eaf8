#pragma once

#include <QString>
#include <stdexcept>

namespace r214::data {

// Every failure of the database or of the data-access layer, carrying the text the user sees:
// the database's own message where there is one.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace r214::data
