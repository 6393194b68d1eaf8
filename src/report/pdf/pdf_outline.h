#pragma once

#include <QString>
#include <vector>

namespace r214::report {

class PdfObjectWriter;

// The document's bookmarks, one level, each opening a page whole, in the order they were added.
class PdfOutline {
public:
    void add(const QString& title, int pageObject) { m_entries.push_back({title, pageObject}); }
    bool empty() const { return m_entries.empty(); }
    // Writes the outline; returns its root's object number, for the catalog's /Outlines.
    int write(PdfObjectWriter& objects) const;

private:
    struct Entry {
        QString title;
        int page;
    };
    std::vector<Entry> m_entries;
};

}  // namespace r214::report
