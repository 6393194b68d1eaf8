#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace r214::reports {

// Writes a file through a temporary one renamed over it when complete, so a failed write
// never leaves a partial file behind; a failure is an error naming the file.
void writeWholeFile(const QString& path, const QByteArray& content);

// Writes several files as one (see report::saveFiles): the old ones are replaced only once every
// new one is complete. Each is a path and its content.
void writeWholeFiles(const std::vector<std::pair<QString, QByteArray>>& files);

}  // namespace r214::reports
