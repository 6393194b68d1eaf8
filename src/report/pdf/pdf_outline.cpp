/*
 * Turns the collected bookmarks into a root object and a doubly linked chain of items under it. At
 * least one entry must exist, since the root names the first and last.
 */
#include "report/pdf/pdf_outline.h"

#include "report/pdf/pdf_object_writer.h"

namespace r214::report {

int PdfOutline::write(PdfObjectWriter& objects) const {
    const int root = objects.reserve();
    std::vector<int> items;
    // All numbers are reserved before an item is written, because each names its next neighbour as
    // well as its previous.
    for (size_t i = 0; i < m_entries.size(); ++i) items.push_back(objects.reserve());
    PdfBuffer out;
    out << "<</Type /Outlines /First " << items.front() << " 0 R /Last " << items.back() << " 0 R /Count "
        << int(items.size()) << ">>";
    objects.add(root, std::move(out.bytes()));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        out.clear();
        out << "<</Title ";
        out.textString(m_entries[i].title);
        out << " /Parent " << root << " 0 R";
        if (i > 0) out << " /Prev " << items[i - 1] << " 0 R";
        if (i + 1 < items.size()) out << " /Next " << items[i + 1] << " 0 R";
        out << " /Dest [" << m_entries[i].page << " 0 R /Fit]>>";
        objects.add(items[i], std::move(out.bytes()));
    }
    return root;
}

}  // namespace r214::report
