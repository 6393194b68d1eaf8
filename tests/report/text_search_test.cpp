#include "report/text_search.h"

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
    findOnPage(page, foldForSearch(QStringLiteral("Guzerá")), matches);
    // The combining accent after the first one belongs to it.
    EXPECT_EQ(matches, (std::vector<TextMatch>{{4, 1, 0, 7}, {4, 1, 10, 6}}));
    matches.clear();
    findOnPage(page, QStringLiteral("aa"), matches);
    EXPECT_EQ(matches, (std::vector<TextMatch>{{4, 2, 0, 2}, {4, 2, 2, 2}}));
    matches.clear();
    findOnPage(page, QString(), matches);
    EXPECT_TRUE(matches.empty());
}

TEST(MatchBox, CoversTheMatchedCharactersWhereverTheTextIsAligned) {
    for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}) {
        SCOPED_TRACE(int(alignment));
        const Page page = pageOf({QStringLiteral("Nelore GUZERÁ")}, alignment);
        const QRect whole = matchBox(page, {4, 0, 0, 13});
        const QRect word = matchBox(page, {4, 0, 7, 6});
        EXPECT_EQ(whole.top(), 20000);
        EXPECT_EQ(whole.height(), 3000);
        EXPECT_GT(word.left(), whole.left());
        EXPECT_NEAR(word.left() + word.width(), whole.left() + whole.width(), 100);
        if (alignment == Qt::AlignLeft) {
            EXPECT_EQ(whole.left(), 10000);
        } else if (alignment == Qt::AlignRight) {
            EXPECT_EQ(whole.left() + whole.width(), 60000);
        }
    }
}
