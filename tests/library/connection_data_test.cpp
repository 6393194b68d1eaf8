/*
 * Checks how ConnectionData splits a host's text into name and value lines, by running a table of
 * texts and comparing three looked-up values for each.
 */
#include "library/connection_data.h"

#include <gtest/gtest.h>

using r214::library::ConnectionData;

TEST(ConnectionData, ReadsNameValueLinesAsTheHostWritesThem) {
    struct Case {
        const char* name;
        const char* text;
        const char* server;
        const char* user;
        const char* company;
    };
    // Each row gives the text and then the expected server, user and company. An empty expectation
    // also stands for a name that the text lacks.
    const Case cases[] = {
        {"CR LF lines", "SERVER NAME=PLANTA\r\nUSER NAME=ana\r\nPASSWORD=x\r\nDEFAULT COMPANY=7", "PLANTA", "ana", "7"},
        {"lone CR and lone LF", "SERVER NAME=A\rUSER NAME=b\nDEFAULT COMPANY=2\r\n", "A", "b", "2"},
        {"names in any letter case", "server name=A\r\nUser Name=b", "A", "b", ""},
        {"a value holding '='", "SERVER NAME=host=1;x=2", "host=1;x=2", "", ""},
        {"a name beginning with a blank does not match", " SERVER NAME=A\r\nUSER NAME=b", "", "b", ""},
        {"the first of two lines wins", "SERVER NAME=first\r\nSERVER NAME=second", "first", "", ""},
        {"lines without '=' and other names are ignored", "junk\r\nOTHER=1\r\nSERVER NAME= A ", " A ", "", ""},
        {"empty text", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        const ConnectionData data(QString::fromUtf8(c.text));
        EXPECT_EQ(data.value(QStringLiteral("SERVER NAME")), QString::fromUtf8(c.server));
        EXPECT_EQ(data.value(QStringLiteral("USER NAME")), QString::fromUtf8(c.user));
        EXPECT_EQ(data.value(QStringLiteral("DEFAULT COMPANY")), QString::fromUtf8(c.company));
    }
    // A null pointer from the host must read like empty text, giving an empty value and not a
    // crash.
    EXPECT_EQ(ConnectionData::fromHost(nullptr).value(QStringLiteral("SERVER NAME")), QString());
}
