#pragma once

#include <QByteArray>
#include <QString>

namespace r214::reports {

// Writes a file through a temporary one renamed over it when complete, so a failed write
// never leaves a partial file behind; a failure is an error naming the file.
void writeWholeFile(const QString& path, const QByteArray& content);

}  // namespace r214::reports
