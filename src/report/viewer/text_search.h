#pragma once

#include "report/page.h"

#include <QRect>
#include <QString>
#include <vector>

namespace r214::report {

// The form of a text that finding compares: case folded and without accents, so "guzera" finds
// "GUZERÁ". Each character of the text gives at most one, so a match in the folded text is a
// match of as many characters in the original once the dropped marks are accounted for.
QString foldForSearch(QStringView text);

// One occurrence of a searched text: in which text item of which page, and where in it.
struct TextMatch {
    int page;
    int text;    // index in the page's texts
    int start;   // in the text item's own characters
    int length;

    bool operator==(const TextMatch&) const = default;
};

// Whether an occurrence may be part of a longer word, or must have no letter, digit or accent
// right before or after it ("boi" is then not found in "Boiada").
enum class WordMatch { Within, Whole };

// Appends every occurrence of a folded needle in the page's texts, in layout order; occurrences
// within one text do not overlap. An empty needle finds nothing.
void findOnPage(const Page& page, const QString& foldedNeedle, std::vector<TextMatch>& matches,
                WordMatch words = WordMatch::Within);

// Where an occurrence stands on its page, in micrometres: the part of its text item's box that
// the matched characters take, measured as the page was laid out.
QRect matchBox(const Page& page, const TextMatch& match);

}  // namespace r214::report
