#pragma once

#include <QString>

namespace r214::forms {

// An export that the preview window runs a slice at a time on the user-interface thread, so
// that the window answers and repaints meanwhile. Destroyed before it is complete, it is
// cancelled: nothing is left behind, and a file it would have replaced stays as it was.
class ExportJob {
public:
    virtual ~ExportJob() = default;

    // Writes up to `rows` more rows; after the last, the rest, and puts the file in place. True
    // while there is more to write. A failure throws, and the job is then over.
    virtual bool writeMore(int rows) = 0;
    // What the status line says while the job runs: how far it is.
    virtual QString progress() const = 0;
};

}  // namespace r214::forms
