#pragma once

#include "report/page.h"

#include <cstdint>
#include <vector>

namespace r214::report {

// A laid-out page kept in a tenth of the memory of its draw list, for a preview that keeps
// thousands of them. Texts and rules are packed into one run of bytes: each text's box as a
// reference to the boxes the page has used before and its distance from the text above, its
// characters stored one byte each when the page's texts are all Latin-1; a rule as the change
// from the rule before, and the rules of a band that repeats row after row as one repetition
// of the band's rules. Rectangles and pictures, a few a page, stay as they are. Expanding gives
// back the page it was made from, item for item and in the same order, so every device draws
// it as it would have drawn the page.
class CompactPage {
public:
    explicit CompactPage(const Page& page);

    int number() const { return m_number; }
    Page expand() const;

private:
    int m_number;
    QSize m_paper;
    std::shared_ptr<const FontTable> m_fonts;
    std::vector<RectItem> m_rects;
    std::vector<ImageItem> m_images;
    QStringList m_bookmarks;
    std::vector<std::uint8_t> m_packed;
};

}  // namespace r214::report
