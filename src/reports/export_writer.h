#pragma once

#include <QStringList>

namespace r214::reports {

// An export of a run being written, a part at a time: the listing row by row as its rows are
// read, then the rest. Its files appear only when complete; destroyed before that (a failure, a
// cancel), it leaves nothing behind, and a file it would have replaced stays as it was.
class ExportWriter {
public:
    virtual ~ExportWriter() = default;

    // Writes up to `rows` more carcass rows; after the last, the rest, and puts the files in
    // place. True while there is more to do. A failure throws, and the export is then over.
    virtual bool writeMore(int rows) = 0;
    virtual int rowsWritten() const = 0;
    // The files of the export, the listing's first; in place once writeMore returned false.
    virtual QStringList files() const = 0;
};

}  // namespace r214::reports
