#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace r214::library {

// The host's connection data: name=value lines ending at CR LF, a lone CR or a lone LF. The name
// is what stands before the first "=", the value all after it, neither trimmed; names compare
// case-blind and the first line with a name wins.
class ConnectionData {
public:
    explicit ConnectionData(const QString& text);
    // The data hold the host's password: every copy of it made here is forgotten.
    ~ConnectionData();
    ConnectionData(ConnectionData&&) = default;
    ConnectionData(const ConnectionData&) = delete;
    ConnectionData& operator=(const ConnectionData&) = delete;
    // Zero-terminated text in the system's 8-bit code page, as the host hands it over.
    static ConnectionData fromHost(const char* text);

    // Empty when no line carries the name.
    QString value(const QString& name) const;

private:
    std::vector<std::pair<QString, QString>> m_pairs;
};

}  // namespace r214::library
