/*
 * Hands contents already in memory to the shared file saver, a single file going as a list of one.
 */
#include "reports/export_file.h"

#include "report/saved_file.h"

#include <QIODevice>

namespace r214::reports {

void writeWholeFile(const QString& path, const QByteArray& content) { writeWholeFiles({{path, content}}); }

void writeWholeFiles(const std::vector<std::pair<QString, QByteArray>>& files) {
    std::vector<report::FileToSave> toSave;
    // The writer refers to the caller's bytes instead of copying them, so files must stay alive
    // through saveFiles.
    for (const auto& [path, content] : files)
        toSave.push_back({path, [&content = content](QIODevice& device) { device.write(content); }});
    report::saveFiles(toSave);
}

}  // namespace r214::reports
