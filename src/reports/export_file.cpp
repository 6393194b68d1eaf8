#include "reports/export_file.h"

#include "report/saved_file.h"

#include <QIODevice>

namespace r214::reports {

void writeWholeFile(const QString& path, const QByteArray& content) {
    report::saveFile(path, [&](QIODevice& device) { device.write(content); });
}

}  // namespace r214::reports
