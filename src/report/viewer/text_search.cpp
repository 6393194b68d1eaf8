#include "report/viewer/text_search.h"

#include "report/fonts.h"

#include <array>

namespace r214::report {

namespace {

constexpr char16_t dropped = 0;

// A character's base letter, lower case. Combining marks are dropped; a letter with an accent
// decomposes to its base; a compatibility form of one character (a no-break space, a
// superscript) stands for that character.
char16_t foldUnit(char16_t unit) {
    QChar c(unit);
    if (c.isSurrogate()) return unit;
    if (c.isMark()) return dropped;
    while (c.decompositionTag() != QChar::NoDecomposition) {
        const QString parts = c.decomposition();
        if (c.decompositionTag() != QChar::Canonical && parts.size() != 1) break;
        c = parts.at(0);
    }
    return c.toCaseFolded().unicode();
}

// Folding runs over every text of every page searched, so each UTF-16 unit is looked up once.
const std::array<char16_t, 0x10000>& foldTable() {
    static const auto table = [] {
        auto units = std::make_unique<std::array<char16_t, 0x10000>>();
        for (int unit = 0; unit < 0x10000; ++unit) (*units)[size_t(unit)] = foldUnit(char16_t(unit));
        return units;
    }();
    return *table;
}

// Folds into a reused buffer; true when some character was dropped, so positions differ.
bool foldInto(QStringView text, QString& folded) {
    const auto& table = foldTable();
    folded.resize(text.size());
    QChar* out = folded.data();
    qsizetype length = 0;
    for (const QChar c : text)
        if (const char16_t unit = table[c.unicode()]; unit != dropped) out[length++] = QChar(unit);
    folded.truncate(length);
    return length != text.size();
}

// The position in the original text of a position in its folded form.
int originalPosition(QStringView text, int foldedPosition) {
    const auto& table = foldTable();
    int seen = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (table[text[i].unicode()] == dropped) continue;
        if (seen == foldedPosition) return i;
        ++seen;
    }
    return int(text.size());
}

bool inWord(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

// Whether text[start, end) has no part of a word right before or after it.
bool standsAlone(QStringView text, int start, int end) {
    return (start == 0 || !inWord(text[start - 1])) && (end == text.size() || !inWord(text[end]));
}

}  // namespace

QString foldForSearch(QStringView text) {
    QString folded;
    foldInto(text, folded);
    return folded;
}

void findOnPage(const Page& page, const QString& foldedNeedle, std::vector<TextMatch>& matches, WordMatch words) {
    if (foldedNeedle.isEmpty()) return;
    const qsizetype length = foldedNeedle.size();
    QString folded;
    for (int index = 0; index < int(page.texts.size()); ++index) {
        const QString& text = page.texts[size_t(index)].text;
        if (text.size() < length) continue;
        const bool shifted = foldInto(text, folded);
        qsizetype at = folded.indexOf(foldedNeedle);
        while (at >= 0) {
            int start = int(at);
            int end = int(at + length);
            if (shifted) {
                // A dropped mark right after the last matched letter belongs to the match.
                start = originalPosition(text, int(at));
                end = at + length < folded.size() ? originalPosition(text, int(at + length)) : int(text.size());
            }
            // A part of a word is passed over by one character only: a whole word may begin
            // inside it ("a a" in "aa a a").
            if (words == WordMatch::Whole && !standsAlone(text, start, end)) {
                at = folded.indexOf(foldedNeedle, at + 1);
                continue;
            }
            matches.push_back({page.number, index, start, end - start});
            at = folded.indexOf(foldedNeedle, at + length);
        }
    }
}

QRect matchBox(const Page& page, const TextMatch& match) {
    const TextItem& item = page.texts.at(size_t(match.text));
    const FontSpec& style = page.fonts->at(size_t(item.font));
    const int whole = textWidth(style, item.text);
    int left = item.box.left();
    if (item.alignment & Qt::AlignRight)
        left = item.box.left() + item.box.width() - whole;
    else if (item.alignment & Qt::AlignHCenter)
        left = item.box.left() + (item.box.width() - whole) / 2;
    left += textWidth(style, item.text.left(match.start));
    return QRect(left, item.box.top(), textWidth(style, item.text.mid(match.start, match.length)), item.box.height());
}

}  // namespace r214::report
