/*
 * Folds strings to a form without case or accents, looks for folded needles in the texts of a
 * page, and turns a match back into a rectangle on that page. The page keeps its original text
 * while the needle arrives already folded, so the expected positions count characters of the
 * original, combining accents included. A match is written as page number, index of the text,
 * start and length, and matchBox takes the same four numbers back.
 */
#include "report/viewer/text_search.h"

#include <gtest/gtest.h>

using namespace r214::report;

TEST(FoldForSearch, DropsCaseAndAccents) {
    struct Case {
        const char* name;
        QString text;
        const char* folded;
    };
    const Case cases[] = {
        {"upper case and an acute accent", QStringLiteral("GUZERÁ"), "guzera"},
        {"cedilla and tilde", QStringLiteral("Ação"), "acao"},
        {"a combining accent is dropped", QStringLiteral("GUZERA\u0301"), "guzera"},
        {"a no-break space is a space", QStringLiteral("1.234\u00A0kg"), "1.234 kg"},
        {"digits and punctuation stay", QStringLiteral("06:01:05 - 1.234,50"), "06:01:05 - 1.234,50"},
    };
    for (const Case& c : cases) EXPECT_EQ(foldForSearch(c.text), QString::fromUtf8(c.folded)) << c.name;
}

namespace {

// Puts each string in a text item of its own, all in the same box: 50000 wide and 3000 high at
// (10000, 20000). The page is number 4, so the matches expected below begin with 4, followed by
// the string's index in the list.
Page pageOf(const QStringList& texts, Qt::Alignment alignment = Qt::AlignLeft) {
    Page page;
    page.number = 4;
    page.fonts = std::make_shared<FontTable>(FontTable{FontSpec{}});
    for (const QString& text : texts) page.texts.push_back({QRect(10000, 20000, 50000, 3000), 0, int(alignment), text});
    return page;
}

}  // namespace

TEST(FindOnPage, FindsEveryOccurrenceInLayoutOrderWithItsOriginalPlace) {
    const Page page = pageOf({QStringLiteral("Nelore"), QStringLiteral("GUZERA\u0301 x guzerá"), QStringLiteral("aaaa")});
    std::vector<TextMatch> matches;
    // The first word takes seven characters, six letters and the combining accent. With " x "
    // after it the second word starts at 7 + 3 = 10, and its precomposed letter makes it six long.
    findOnPage(page, foldForSearch(QStringLiteral("Guzerá")), matches);
    // The combining accent after the first one belongs to it.
    EXPECT_EQ(matches, (std::vector<TextMatch>{{4, 1, 0, 7}, {4, 1, 10, 6}}));
    matches.clear();
    // "aaaa" holds "aa" at 0, 1 and 2, but the search goes on from the end of a match, so 1 is
    // passed over.
    findOnPage(page, QStringLiteral("aa"), matches);
    EXPECT_EQ(matches, (std::vector<TextMatch>{{4, 2, 0, 2}, {4, 2, 2, 2}}));
    matches.clear();
    // An empty needle matches nothing, rather than every position.
    findOnPage(page, QString(), matches);
    EXPECT_TRUE(matches.empty());
}

TEST(FindOnPage, WholeWordsHaveNoLetterDigitOrAccentBesideThem) {
    struct Case {
        const char* meaning;
        QString text;
        QString needle;
        std::vector<std::pair<int, int>> found;  // start and length in the text
    };
    // In "aa a a" the candidate at 1 fails because a letter stands before it, and the good one at
    // 3 overlaps it. A refused candidate must therefore not be skipped by its full length, or the
    // match at 3 would be lost.
    const Case cases[] = {
        {"the start of a longer word", QStringLiteral("Boiada"), QStringLiteral("boi"), {}},
        {"the end of a longer word", QStringLiteral("Guzerá"), QStringLiteral("zera"), {}},
        {"between punctuation and blanks", QStringLiteral("boi-zebu, boi."), QStringLiteral("boi"), {{0, 3}, {10, 3}}},
        {"an accent of its own after the word belongs to it", QStringLiteral("GUZERA\u0301 x"), QStringLiteral("guzera"),
         {{0, 7}}},
        {"a letter with an accent continues a word", QStringLiteral("cabeça"), QStringLiteral("cabe"), {}},
        {"digits of a longer number", QStringLiteral("12345 234"), QStringLiteral("234"), {{6, 3}}},
        {"a whole word may begin inside a part of one", QStringLiteral("aa a a"), QStringLiteral("a a"), {{3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        std::vector<TextMatch> matches;
        findOnPage(pageOf({c.text}), foldForSearch(c.needle), matches, WordMatch::Whole);
        std::vector<std::pair<int, int>> found;
        for (const TextMatch& match : matches) found.emplace_back(match.start, match.length);
        EXPECT_EQ(found, c.found);
    }
}

TEST(MatchBox, CoversTheMatchedCharactersWhereverTheTextIsAligned) {
    for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}) {
        SCOPED_TRACE(int(alignment));
        const Page page = pageOf({QStringLiteral("Nelore GUZERÁ")}, alignment);
        // The text has 6 + 1 + 6 = 13 characters, and the word at 7 with length 6 ends where the
        // whole does. Their right edges must agree, give or take a little rounding.
        const QRect whole = matchBox(page, {4, 0, 0, 13});
        const QRect word = matchBox(page, {4, 0, 7, 6});
        EXPECT_EQ(whole.top(), 20000);
        EXPECT_EQ(whole.height(), 3000);
        EXPECT_GT(word.left(), whole.left());
        EXPECT_NEAR(word.left() + word.width(), whole.left() + whole.width(), 100);
        if (alignment == Qt::AlignLeft) {
            EXPECT_EQ(whole.left(), 10000);
        } else if (alignment == Qt::AlignRight) {
            // The box runs from 10000 to 10000 + 50000. The edge is taken as left plus width
            // because QRect::right() is one less.
            EXPECT_EQ(whole.left() + whole.width(), 60000);
        }
    }
}
