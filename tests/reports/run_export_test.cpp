/*
 * Checks the exports of one report run by writing XLSX and CSV files into a temporary folder and
 * reading them back with small readers of its own. RunExportTest builds a database from the
 * fixture rows, opens a session on it, prepares a run, and hands report, request and emission time
 * to a RunExport, which the writers consume. The results are compared with literal values, with
 * the report's query rows, or with the printed pages. The database must outlive the session and
 * the session the report, and a run must be prepared before it is exported. Tests declared without
 * the fixture check the text and naming functions on their own.
 */
#include "data/error.h"
#include "report/display_format.h"
#include "report/page_generator.h"
#include "reports/csv_export.h"
#include "reports/rastreabilidade_report.h"
#include "reports/run_export.h"
#include "reports/xlsx_export.h"
#include "support/report_fixture.h"
#include "support/build_machine_readers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <clocale>
#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace r214;
using r214::testing::fixtureDay;

namespace {

// A part of an XLSX file, read with the unzip tool as any reader of the format would.
QByteArray zipMember(const QString& zip, const QString& member) {
    // The -p option makes unzip write the part's content, and nothing else, to standard output. A
    // failed call is recorded as a test failure but does not stop the test, so the caller goes on
    // with whatever was read, and a later cells.at() on an absent cell throws.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!unzip.waitForFinished() || unzip.exitCode() != 0) ADD_FAILURE() << "unzip " << member.toStdString();
    return unzip.readAllStandardOutput();
}

// The names of an XLSX file's parts.
QStringList zipMembers(const QString& zip) {
    // With -Z1 unzip prints one name per line in archive order. The last line break would give an
    // empty name after the split, so empty parts are dropped.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    if (!unzip.waitForFinished() || unzip.exitCode() != 0) ADD_FAILURE() << "unzip -Z1";
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A text of the format as a reader takes it: "_xHHHH_" is the character HHHH.
QString unescapedText(const QString& text) {
    // Matches do not overlap and are read from left to right, which is what makes an escaped
    // underscore work: in "_x005F_x0041_" the first seven characters become "_", the rest "x0041_"
    // no longer starts with an underscore, and the result is the literal "_x0041_".
    static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = escaped.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the plain text since the previous match, then the decoded character. For
        // "a_x0001_b" this appends "a" and U+0001 and moves from to 8, and the tail "b" is added
        // after the loop.
        result += text.mid(from, match.capturedStart() - from) + QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}

// The C library's locale of the whole process, as a host may set it, put back at the end.
class ProcessLocale {
public:
    // Passing nullptr asks for the current locale without changing it. The answer points into
    // memory of the C library that a later setlocale may overwrite, so it is copied into a string
    // before the body makes that call.
    explicit ProcessLocale(const char* name) : m_saved(std::setlocale(LC_ALL, nullptr)) {
        // An unknown name makes setlocale return null and leave the locale as it was. The test
        // reads this through isSet() and skips instead of running under the wrong decimal mark.
        m_set = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Runs on each way out of the scope, an early GTEST_SKIP or failed ASSERT included, so later
    // tests in the process do not inherit the changed locale.
    ~ProcessLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    bool isSet() const { return m_set; }

private:
    std::string m_saved;
    bool m_set = false;
};

// One cell as the sheet's XML states it. Values stay strings, so a test can compare the exact
// digits written and not just a number that parses to the same double.
struct Cell {
    QString type;  // "inlineStr" for a text, empty for a number
    // Index into the list styleFormats() returns. A cell without the attribute gets 0, the first
    // style.
    int style = 0;
    QString value;
    // The formula as stored in the file, without a leading equals sign, for example SUM(B3:B4).
    QString formula;
    QString text;  // of an inline string, as the file holds it
};

// Maps references such as "B3" to cells in one forward pass. The elements v, f and t carry no
// reference of their own, so each is stored under the c element opened last. A cell the sheet does
// not write has no entry, which is how the tests see where a table ends.
std::map<QString, Cell> sheetCells(const QByteArray& xml) {
    std::map<QString, Cell> cells;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) continue;
        if (reader.name() == u"c") {
            current = reader.attributes().value(QLatin1String("r")).toString();
            cells[current] = {reader.attributes().value(QLatin1String("t")).toString(), reader.attributes().value(QLatin1String("s")).toInt(), {}, {}};
        } else if (reader.name() == u"v") {
            cells[current].value = reader.readElementText();
        } else if (reader.name() == u"f") {
            cells[current].formula = reader.readElementText();
        } else if (reader.name() == u"t") {
            cells[current].text = reader.readElementText();
        }
    }
    return cells;
}

// The number format of each cell style: the workbook's own codes, and the built-in "0" (id 1).
std::vector<QString> styleFormats(const QByteArray& xml) {
    // Ids 0 and 1 are built into the format and are not declared in the workbook, so they are
    // entered by hand. Declared formats come earlier in the styles part than the cell styles, so
    // their codes are known when the xf elements look them up.
    std::map<int, QString> codes{{0, QStringLiteral("General")}, {1, QStringLiteral("0")}};
    std::vector<QString> formats;
    QXmlStreamReader reader(xml);
    // The styles part also holds xf elements in cellStyleXfs. Counting those would shift the list,
    // and a cell's style number would then point at the wrong format.
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // Has to come before the skip of everything that is not a start element, or the end of
        // cellXfs would go unnoticed.
        if (reader.isEndElement() && reader.name() == u"cellXfs") inCellXfs = false;
        if (!reader.isStartElement()) continue;
        if (reader.name() == u"numFmt")
            codes[reader.attributes().value(QLatin1String("numFmtId")).toInt()] = reader.attributes().value(QLatin1String("formatCode")).toString();
        else if (reader.name() == u"cellXfs")
            inCellXfs = true;
        else if (inCellXfs && reader.name() == u"xf")
            formats.push_back(codes[reader.attributes().value(QLatin1String("numFmtId")).toInt()]);
    }
    return formats;
}

// The fields of an RFC 4180 text, row by row.
std::vector<QStringList> parseCsv(const QString& text, QChar separator) {
    // A state machine over single characters, with quoted as its state. The input A;"x""y"
    // followed by CRLF gives one row with the fields A and x"y. Separators and line breaks between
    // quotes are data. Outside quotes only the pair CR LF ends a row, and a lone CR or LF is kept
    // in the field, so a break the writer failed to quote shows up as a mismatch.
    std::vector<QStringList> rows(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes two quote characters stand for one. This case must be tested before
            // the single quote, which closes the field, and the extra step of i passes over the
            // second character.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            rows.back() << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            rows.back() << field;
            field.clear();
            // Opens the next row at once, even after the last line of the text; the check after
            // the loop removes that empty one.
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    // The reader counts on a CRLF after the last row too, since a field is added to its row only
    // by a separator or a CRLF.
    if (rows.back().isEmpty()) rows.pop_back();
    return rows;
}

// Gives each test its own plant, session, prepared run and temporary folder, as GoogleTest creates
// a new fixture object per test. A test that needs other data calls build() again, which replaces
// the lot; a test that needs another run calls prepareRun() on the existing report.
class RunExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cell texts and printed numbers may depend on the default locale, so it is fixed here
        // whatever the machine is set to. It is global to the process, hence the reset in
        // TearDown.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        build({});
    }

    // The fixture's plant, with the changes a test makes to it and as many carcasses more, and
    // the run of line 10 made ready.
    void build(const QStringList& changes, int addedCarcasses = 0) {
        // The report works on the session's connection and the session on the database, so they
        // are released in that order before the database is replaced. On the first call, from
        // SetUp, the pointers are still empty and the resets do nothing.
        report.reset();
        session.reset();
        database = std::make_unique<r214::testing::TestDatabase>();
        r214::testing::addReportFixture(*database);
        // Descriptions with what a CSV file must quote: quotes, both separators, a line break.
        database->exec(QStringLiteral("UPDATE VELDA_PEC.RACA SET DESCRICAO = 'Nelore \"PO\"; A,B' || char(13, 10) || 'fim' "
                                      "WHERE ID_RACA = 1"));
        // Weights with decimals that still add up to whole kilograms.
        database->exec(QStringLiteral("UPDATE VELDA_PEC.CARCACA_PESAGEM SET PESO1 = PESO1 - 0.125 WHERE ID_CARCACA_PESAGEM = 2"));
        // The two changes cancel out. The listed weights become 210, 119.875, 0 and 270.125, which
        // add up to 600. An eighth is exact in binary, so the total is exact too, while two
        // printed decimals still have to round: 119.875 shows as 119.88.
        database->exec(QStringLiteral("UPDATE VELDA_PEC.CARCACA_PESAGEM SET PESO1 = PESO1 + 0.125 WHERE ID_CARCACA_PESAGEM = 4"));
        // Runs after the fixture's own updates, so a test's change to the same row wins, such as a
        // new description for breed 1.
        for (const QString& change : changes) database->exec(change);
        if (addedCarcasses > 0) r214::testing::addCarcasses(*database, addedCarcasses);
        // Comes before the session is connected, so that the report's queries find the rows
        // already committed.
        database->commit();
        session = r214::testing::connectSession(*database, QStringLiteral("1"));
        report = std::make_unique<reports::RastreabilidadeReport>(session->DBXConnection);
        report->selectLine(10);
        // A statement that fails leaves build() here as data::Error. Database, session and report
        // are assigned by then, so a test that expects the error can go on with the same report.
        report->prepareRun(request);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QString path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    // The run made ready, exported; each export reads the run's carcass rows anew.
    void exportXlsx(const QString& file) {
        reports::RunExport run(*report, request, emitted);
        reports::writeXlsx(run, file);
    }
    // Returns the paths written, the listing first and then, if asked for, the summaries in the
    // order of run.summaries(). Without a locale the file follows the plant's: semicolons and a
    // decimal comma.
    QStringList exportCsv(const QString& file, bool withSummaries, const QLocale& locale = report::plantLocale()) {
        reports::RunExport run(*report, request, emitted);
        return reports::writeCsv(run, file, withSummaries, locale);
    }

    // The order of these three matters, because members are destroyed from last to first: the
    // report goes before the session it uses, and the session before its database.
    std::unique_ptr<r214::testing::TestDatabase> database;
    std::unique_ptr<session::TGlobal_Library> session;
    std::unique_ptr<reports::RastreabilidadeReport> report;
    const reports::RunRequest request{10, fixtureDay, 0, {}};
    // A fixed moment instead of the clock, so that the parameters sheet can be compared with a
    // literal value and two exports of the run are alike.
    const QDateTime emitted{fixtureDay, QTime(14, 30)};
    // Deleted with its content when the fixture object goes, so tests start from an empty folder
    // and may reuse the same file names.
    QTemporaryDir folder;
};

}  // namespace

// Reads the listing cell by cell: headings in row 1, carcasses from row 2, weight in column J. The
// type, the stored value and the number format are checked apart, since a number written as text
// would look right on screen but could not be summed.
TEST_F(RunExportTest, ListingSheetHoldsNumbersAsNumbersUnderAFrozenFilteredHeader) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    exportXlsx(path("r214.xlsx"));
    const QString zip = path("r214.xlsx");
    const QByteArray workbook = zipMember(zip, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains(R"(<sheet name="Carcaças" sheetId="1")"));
    EXPECT_TRUE(workbook.contains(R"(<sheet name="Resumos" sheetId="2")"));
    EXPECT_TRUE(workbook.contains(R"(<sheet name="Parâmetros" sheetId="3")"));

    const std::vector<QString> formats = styleFormats(zipMember(zip, QStringLiteral("xl/styles.xml")));
    const QByteArray xml = zipMember(zip, QStringLiteral("xl/worksheets/sheet1.xml"));
    const std::map<QString, Cell> cells = sheetCells(xml);
    // Reports a cell that is not an inline string but still returns its text, so the comparison
    // after it adds its own message. An absent cell makes at() throw and ends the test.
    const auto text = [&](const char* ref) {
        const Cell& cell = cells.at(QLatin1String(ref));
        EXPECT_EQ(cell.type, u"inlineStr") << ref;
        return cell.text;
    };
    const char* headings[] = {"Seq.", "Espécie", "Raça", "Qualidade", "Tipificação", "Idade", "Data do Abate", "Hora",
                              "Habilitação", "Peso"};
    // Column 0 gives "A1" and column 9 gives "J1". The temporary byte array behind constData()
    // lives until the end of the whole expression, so the pointer stays valid during the call.
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(text(QStringLiteral("%1%2").arg(QChar(u'A' + column)).arg(1).toLatin1().constData()),
                  QString::fromUtf8(headings[column]));

    // Carcasses 1 to 4 of line 10: sequence and weight are numbers in the printed formats.
    const char* weights[] = {"210", "119.875", "0", "270.125"};
    // Row 2 holds carcass 1, hence row - 1 for the sequence and row - 2 for the index into
    // weights.
    for (int row = 2; row <= 5; ++row) {
        SCOPED_TRACE(row);
        const Cell& sequence = cells.at(QStringLiteral("A%1").arg(row));
        EXPECT_EQ(sequence.type, QString());
        EXPECT_EQ(sequence.value, QString::number(row - 1));
        EXPECT_EQ(formats.at(size_t(sequence.style)), u"0");
        const Cell& weight = cells.at(QStringLiteral("J%1").arg(row));
        EXPECT_EQ(weight.type, QString());
        // The file keeps the full 119.875. Rounding to two decimals is left to the cell's format,
        // so sums made in the workbook use the exact weights.
        EXPECT_EQ(weight.value, QLatin1String(weights[row - 2]));
        EXPECT_EQ(formats.at(size_t(weight.style)), u"#,##0.00");
    }
    // Nothing follows the four carcasses, and the filter range ends at row 5 accordingly.
    EXPECT_EQ(cells.count(QStringLiteral("A6")), 0u);
    EXPECT_TRUE(xml.contains(R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"));
    EXPECT_TRUE(xml.contains(R"(<autoFilter ref="A1:J5"/>)"));
    EXPECT_TRUE(xml.contains(R"(<col min="2" max="2" width=)"));
}

// Walks down the second sheet with a running row number and checks each summary three ways: the
// formula covers exactly its rows, the stored result equals their sum, and the printed summary
// page shows the same figure. A program that does not recalculate formulas displays the stored
// result, so it has to be right by itself.
TEST_F(RunExportTest, SummaryTotalsAreSumFormulasStoringThePrintedTotals) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    reports::RunExport run(*report, request, emitted);
    reports::writeXlsx(run, path("r214.xlsx"));
    const std::map<QString, Cell> cells = sheetCells(zipMember(path("r214.xlsx"), QStringLiteral("xl/worksheets/sheet2.xml")));
    const std::vector<report::Page> pages = report::generateAllPages(report->ReportRelatorio);
    const QStringList printed = pages.back().textContent();

    // Each summary: title, headings, its rows, the total line, an empty line.
    int row = 1;
    ASSERT_EQ(run.summaries().size(), 7u);
    for (const reports::ExportTable& summary : run.summaries()) {
        SCOPED_TRACE(summary.title.toStdString());
        EXPECT_EQ(cells.at(QStringLiteral("A%1").arg(row)).text, summary.title);
        EXPECT_TRUE(printed.contains(summary.title));
        const int first = row + 2;
        // For the first summary, with two species, the title is in row 1, the headings in row 2,
        // the data in rows 3 and 4, the total in row 5, and the next title in row 7.
        const int total = first + summary.rows->recordCount();
        EXPECT_EQ(cells.at(QStringLiteral("A%1").arg(total)).text, u"Total");
        // Count and weight are the last two columns, after one or two grouping columns. The
        // species table has three columns, so the count is in B and the weight in C; the table by
        // species and quality has them in C and D.
        const int countColumn = int(summary.columns.size()) - 2;
        for (const int column : {countColumn, countColumn + 1}) {
            const QChar letter(u'A' + column);
            const Cell& cell = cells.at(QStringLiteral("%1%2").arg(letter).arg(total));
            // A summary with a single row is written as SUM(B3), not SUM(B3:B3). In the longer
            // pattern the marker %1 occurs twice, and one arg() call replaces both.
            const QString range = first == total - 1 ? QStringLiteral("%1%2").arg(letter).arg(first)
                                                     : QStringLiteral("%1%2:%1%3").arg(letter).arg(first).arg(total - 1);
            EXPECT_EQ(cell.formula, QStringLiteral("SUM(%1)").arg(range));
            double sum = 0;
            for (int r = first; r < total; ++r) sum += cells.at(QStringLiteral("%1%2").arg(letter).arg(r)).value.toDouble();
            EXPECT_DOUBLE_EQ(cell.value.toDouble(), sum);
            const QString shown = report::formatNumber(cell.value.toDouble(), column == countColumn ? "0" : "#,##0.00");
            EXPECT_TRUE(printed.contains(shown)) << shown.toStdString();
        }
        // Each summary groups the same four carcasses in a different way, so all of them must end
        // in 4 carcasses and 600 kg.
        EXPECT_EQ(cells.at(QStringLiteral("%1%2").arg(QChar(u'A' + countColumn)).arg(total)).value, u"4");
        EXPECT_EQ(cells.at(QStringLiteral("%1%2").arg(QChar(u'A' + countColumn + 1)).arg(total)).value, u"600");
        row = total + 2;
    }
}

TEST_F(RunExportTest, ParametersSheetStatesTheRun) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    // Prepares a second run on the same report, with a lot and a destination. The same request
    // goes to prepareRun() and to RunExport, so that data and stated parameters belong together.
    const reports::RunRequest lotSeven{10, fixtureDay, 7, {QStringLiteral("UE")}};
    report->prepareRun(lotSeven);
    reports::RunExport run(*report, lotSeven, emitted);
    reports::writeXlsx(run, path("r214.xlsx"));
    const std::map<QString, Cell> cells = sheetCells(zipMember(path("r214.xlsx"), QStringLiteral("xl/worksheets/sheet3.xml")));
    const char* expected[][2] = {
        {"Linha Produção", "Linha B"},
        {"Data do Abate", "15/12/2026"},
        {"Lote", "7"},
        {"Habilitação", "UE"},
        {"SIF", "Serviço de Inspeção Federal - 101 - Barretos - SP"},
        {"Usuário", "TESTER"},
        {"Emissão", "15/12/2026 14:30"},
    };
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(cells.at(QStringLiteral("A%1").arg(row + 1)).text, QString::fromUtf8(expected[row][0]));
        const Cell& value = cells.at(QStringLiteral("B%1").arg(row + 1));
        // Two of the seven values, the slaughter day and the emission, are dated numbers with no
        // text to compare. The else branch makes sure it is just these two, indexes 1 and 6; any
        // other row that turned into a number would fail.
        if (value.type == u"inlineStr")
            EXPECT_EQ(value.text, QString::fromUtf8(expected[row][1]));
        else  // a dated cell, shown in its format (see DaysAndTimesAreDatedCellsInBrazilianFormats)
            EXPECT_TRUE(row == 1 || row == 6) << row;
    }
}

// A day without carcasses states its line, lot, inspection text and user as the page header
// does, from the run's header query; its listing is the headings alone.
TEST_F(RunExportTest, ADayWithoutCarcassesStillStatesTheRun) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    const reports::RunRequest emptyDay{10, fixtureDay.addDays(10), 0, {}};
    report->prepareRun(emptyDay, reports::CarcassRows::Exported);
    reports::RunExport run(*report, emptyDay, emitted);
    reports::writeXlsx(run, path("r214.xlsx"));
    EXPECT_EQ(run.listing().rows.rowsRead(), 0);
    const std::map<QString, Cell> parameters = sheetCells(zipMember(path("r214.xlsx"), QStringLiteral("xl/worksheets/sheet3.xml")));
    EXPECT_EQ(parameters.at(QStringLiteral("B1")).text, u"Linha B");
    EXPECT_EQ(parameters.at(QStringLiteral("B3")).text, u"< Todos >");
    EXPECT_EQ(parameters.at(QStringLiteral("B5")).text, u"Serviço de Inspeção Federal - 101 - Barretos - SP");
    EXPECT_EQ(parameters.at(QStringLiteral("B6")).text, u"TESTER");
    const std::map<QString, Cell> listing = sheetCells(zipMember(path("r214.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_EQ(listing.count(QStringLiteral("A1")), 1u);
    EXPECT_EQ(listing.count(QStringLiteral("A2")), 0u);
}

// Takes each file apart with parseCsv() and compares every field with the query value it came
// from, once per locale. The breed description holding quotes, both separators and a line break
// makes the comparison cover quoting as well.
TEST_F(RunExportTest, CsvReadsBackAsTheQueryRowsWhateverTheDescriptionsHold) {
    struct Case {
        const char* name;
        QLocale locale;
        QChar separator;
        QChar decimal;
    };
    // The separator has to differ from the decimal mark: with a decimal comma, a comma between
    // fields would force quotes around weights.
    const Case cases[] = {
        {"Brazil: semicolons and decimal comma", QLocale(QLocale::Portuguese, QLocale::Brazil), u';', u','},
        {"United States: commas and decimal point", QLocale(QLocale::English, QLocale::UnitedStates), u',', u'.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports::RunExport run(*report, request, emitted);
        const QStringList files = reports::writeCsv(run, path("r214.csv"), true, c.locale);
        // The listing and the seven summaries. File n is summary n - 1, so files[3] is the third
        // summary, and its name is made of the chosen name and the summary's title.
        ASSERT_EQ(files.size(), 8);
        EXPECT_EQ(QFileInfo(files[3]).fileName(), u"r214 - Espécie - Qualidade.csv");
        // The listing against the run's carcass query, read whole: the export reads the same
        // statement, so its columns are at the same positions.
        const reports::ExportTable listing{run.listing().title, &report->dataSets.Q_Relatorio, run.listing().columns};
        for (int file = 0; file < files.size(); ++file) {
            const reports::ExportTable& table = file == 0 ? listing : run.summaries()[size_t(file - 1)];
            QFile csv(files[file]);
            ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
            const QByteArray bytes = csv.readAll();
            // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs
            // recognise the encoding. It is cut off before parsing, or it would become part of the
            // first heading.
            ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
            const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)), c.separator);
            // One line more than the records, for the headings. It is an ASSERT because the loops
            // below index into rows by record number.
            ASSERT_EQ(int(rows.size()), table.rows->recordCount() + 1);
            for (size_t column = 0; column < table.columns.size(); ++column)
                EXPECT_EQ(rows[0].value(int(column)), table.columns[column].heading);
            for (int row = 0; row < table.rows->recordCount(); ++row) {
                ASSERT_EQ(rows[size_t(row + 1)].size(), qsizetype(table.columns.size()));
                for (size_t column = 0; column < table.columns.size(); ++column) {
                    const QVariant value = table.rows->value(row, table.columns[column].field);
                    const QString field = rows[size_t(row + 1)][int(column)];
                    // Chooses the expected text by kind of column. Texts and times must come back
                    // unchanged, which holds because none of these descriptions starts with a
                    // character that would get an apostrophe. A date is the run's day, the same in
                    // each row.
                    switch (table.columns[column].kind) {
                    case reports::CellKind::Text:
                    case reports::CellKind::Time: EXPECT_EQ(field, value.toString()); break;
                    case reports::CellKind::Date: EXPECT_EQ(field, u"15/12/2026"); break;
                    case reports::CellKind::DateTime: ADD_FAILURE() << "no moments in the CSV tables"; break;
                    case reports::CellKind::Count:
                    case reports::CellKind::Weight: {
                        // The other mark would mean digit grouping, as in 1.234,50, or a decimal
                        // mark from the wrong locale.
                        EXPECT_FALSE(field.contains(c.decimal == u',' ? u'.' : u','));
                        const bool weight = table.columns[column].kind == reports::CellKind::Weight;
                        EXPECT_EQ(field, report::formatNumber(value.toDouble(), weight ? "0.00" : "0", c.locale)) << field.toStdString();
                        break;
                    }
                    }
                }
            }
        }
    }
    // The last file written is the United States one: the description that needed quoting as it
    // is, and a weight with decimals as printed.
    QFile listing(path("r214.csv"));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    const QByteArray text = listing.readAll();
    EXPECT_TRUE(text.contains("\"Nelore \"\"PO\"\"; A,B\r\nfim\"")) << text.constData();
    EXPECT_TRUE(text.contains(",15/12/2026,06:06:00,CHN,119.88\r\n")) << text.constData();
}

// The folder "missing" does not exist, so neither writer can create its file. The check that the
// parent stays empty also excludes a folder made on the way or a file left under another name.
TEST_F(RunExportTest, AFileThatCannotBeWrittenIsAnErrorAndNothingAppears) {
    const QString missingFolder = path("missing/r214");
    EXPECT_THROW(exportXlsx(missingFolder + QStringLiteral(".xlsx")), data::Error);
    EXPECT_THROW(exportCsv(missingFolder + QStringLiteral(".csv"), true), data::Error);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The listing and its summaries are one export: the fourth summary cannot be written (its name is
// taken by a folder), so every file of the earlier export stays as it was and no temporary is left.
TEST_F(RunExportTest, ACsvExportThatFailsHalfWayLeavesEveryEarlierFileAsItWas) {
    const QStringList files = exportCsv(path("r214.csv"), true);
    ASSERT_EQ(files.size(), 8);
    std::map<QString, QByteArray> before;
    for (const QString& file : files) {
        QFile old(file);
        // ReadWrite opens the file without emptying it. The short text overwrites the start and
        // resize() cuts off the rest, so the file holds exactly these 14 bytes, which no real
        // export would produce.
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        old.write("earlier export");
        old.resize(old.pos());
        before[file] = "earlier export";
    }
    ASSERT_TRUE(QFile::remove(files[4]));
    // A folder in the place of files[4], the fourth summary, cannot be replaced by a file. The
    // listing and three summaries come before it in the list and three summaries after it, so a
    // partial replacement on either side would show.
    ASSERT_TRUE(QDir().mkdir(files[4]));
    before.erase(files[4]);
    // Hidden entries are included so that a temporary file whose name starts with a dot would be
    // noticed in the comparison after the failure.
    const QStringList entries = QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);

    EXPECT_THROW(exportCsv(path("r214.csv"), true), data::Error);
    for (const auto& [file, content] : before) {
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content) << file.toStdString();
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), entries);
}

// What needs quotes depends on the separator passed in: with a semicolon, "A;B" is quoted and
// "A,B" is not. A lone CR or LF is quoted too, not just the pair.
TEST(CsvField, QuotesOnlyWhatRfc4180Requires) {
    struct Case {
        const char* name;
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"plain text as it is", "Nelore", "Nelore"},
        {"the other locale's separator as it is", "A,B", "A,B"},
        {"the separator quoted", "A;B", "\"A;B\""},
        {"quotes doubled", "Nelore \"PO\"", "\"Nelore \"\"PO\"\"\""},
        {"a line break quoted", "A\nB", "\"A\nB\""},
        {"a carriage return quoted", "A\rB", "\"A\rB\""},
        {"empty stays empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(reports::csvField(QString::fromUtf8(c.text), u';'), QString::fromUtf8(c.field)) << c.name;
}

// A tab and line breaks stay inside the quotes; any other control character a value holds (NUL,
// ESC, DEL, ...) would end the text or act on a terminal, so it shows as U+FFFD.
TEST(CsvField, WritesNoControlCharacterRawButTabsAndLineBreaksInQuotes) {
    struct Case {
        const char* name;
        QString text;
        QString field;
    };
    const QChar replaced = QChar::ReplacementCharacter;
    // Replacement is one character for one, and what follows stays: of the sequence ESC [31m only
    // the ESC changes and "[31m" remains as plain text. Quoting is decided separately, so the last
    // case is both quoted, for its line break, and altered, for its bell.
    const Case cases[] = {
        {"a NUL replaced", QStringLiteral("A") + QChar(0) + u'B', QStringLiteral("A") + replaced + u'B'},
        {"an escape sequence defused", QStringLiteral("A\x1b[31m"), QStringLiteral("A") + replaced + QStringLiteral("[31m")},
        {"a DEL replaced", QStringLiteral("A\x7f"), QStringLiteral("A") + replaced},
        {"a tab quoted", QStringLiteral("A\tB"), QStringLiteral("\"A\tB\"")},
        {"line breaks kept, a bell replaced, quoted", QStringLiteral("A\r\n\x07"), QStringLiteral("\"A\r\n") + replaced + u'"'},
    };
    for (const Case& c : cases) EXPECT_EQ(reports::csvField(c.text, u';'), c.field) << c.name;
}

// A decimal comma leads to the semicolon as separator, a decimal point to the comma, so a number
// and a separator cannot be confused.
TEST(CsvStyle, FollowsTheLocalesDecimalMark) {
    EXPECT_EQ(reports::csvStyle(QLocale(QLocale::Portuguese, QLocale::Brazil)).separator, u';');
    EXPECT_EQ(reports::csvStyle(QLocale(QLocale::Portuguese, QLocale::Brazil)).decimal, u',');
    EXPECT_EQ(reports::csvStyle(QLocale::c()).separator, u',');
    EXPECT_EQ(reports::csvStyle(QLocale::c()).decimal, u'.');
}

// The date is written year first with two-digit month and day, so names sort by date. The
// request's lot 7 does not appear in the name.
TEST(ExportBaseName, NamesTheDateAndTheLine) {
    EXPECT_EQ(reports::exportBaseName({10, QDate(2026, 12, 5), 7, {}}), u"R214 2026-12-05 Linha 10");
}

// Writes the same run under a locale with a decimal comma and under the C locale, then compares
// the archives part by part. XLSX requires a decimal point in numbers, and C formatting functions
// follow the process locale, so a writer relying on it would produce a workbook that readers
// reject or misread.
TEST_F(RunExportTest, XlsxIsTheSameBytesWhateverTheProcessLocale) {
    {
        // A host running with Brazilian settings: printf writes "233,1".
        ProcessLocale brazil("pt_BR.UTF-8");
        if (!brazil.isSet()) GTEST_SKIP() << "the pt_BR.UTF-8 locale is not installed";
        // Makes sure the locale really brings a comma; without that both exports would agree and
        // the test would show nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        exportXlsx(path("comma.xlsx"));
        // The host's locale is left as it was.
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }
    {
        ProcessLocale c("C");
        exportXlsx(path("point.xlsx"));
    }
    // Part for part the same; only the archive's own timestamps may differ.
    const QStringList members = zipMembers(path("point.xlsx"));
    EXPECT_EQ(zipMembers(path("comma.xlsx")), members);
    for (const QString& member : members) {
        // An XLSX archive has a part called [Content_Types].xml, and unzip would take the brackets
        // as a set of characters. "[[]" is a set holding just the opening bracket, so the name
        // matches literally.
        const QString literal = QString(member).replace(u'[', QStringLiteral("[[]"));  // unzip reads a pattern
        EXPECT_EQ(zipMember(path("comma.xlsx"), literal), zipMember(path("point.xlsx"), literal)) << member.toStdString();
    }

    const QByteArray listing = zipMember(path("comma.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(listing.contains("<v>119.875</v>")) << listing.constData();
    EXPECT_TRUE(listing.contains(R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"));
    // Finds a number with a decimal comma at the start of a cell value, such as <v>119,8, or of an
    // attribute, such as ="0,7. Descriptions with commas do not trigger it, as they are stored in
    // t elements.
    static const QRegularExpression decimalComma(QStringLiteral(R"((<v>|=")-?[0-9]+,[0-9])"));
    for (const char* sheet : {"sheet1", "sheet2", "sheet3"}) {
        const QString xml = QString::fromUtf8(zipMember(path("comma.xlsx"), QStringLiteral("xl/worksheets/%1.xml").arg(QLatin1String(sheet))));
        EXPECT_FALSE(xml.contains(decimalComma)) << sheet << ": " << xml.toStdString();
    }
}

TEST_F(RunExportTest, DaysAndTimesAreDatedCellsInBrazilianFormats) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    exportXlsx(path("r214.xlsx"));
    const QString zip = path("r214.xlsx");
    const std::vector<QString> formats = styleFormats(zipMember(zip, QStringLiteral("xl/styles.xml")));
    // Spreadsheets store a date as a count of days, and counting from 30 December 1899 gives their
    // number for dates from March 1900 on. The fixture's day comes to 46371.
    const double day = double(QDate(1899, 12, 30).daysTo(fixtureDay));  // the spreadsheet's day number
    // Checks that the cell is numeric and carries the given format, then returns its number. The
    // format is what makes a program show the number as a day or a time.
    const auto dated = [&formats](const Cell& cell, const char* format) {
        EXPECT_EQ(cell.type, QString()) << "a number, not a text";
        EXPECT_EQ(formats.at(size_t(cell.style)), QLatin1String(format));
        return cell.value.toDouble();
    };

    // The listing: the slaughter day of every row and its time of weighing.
    const std::map<QString, Cell> listing = sheetCells(zipMember(zip, QStringLiteral("xl/worksheets/sheet1.xml")));
    // The times of weighing as seconds since midnight: 21909, 21960, 25200 and 86399. The last,
    // one second before midnight, would show a time rounded up into the next day.
    const int seconds[] = {6 * 3600 + 5 * 60 + 9, 6 * 3600 + 6 * 60, 7 * 3600, 23 * 3600 + 59 * 60 + 59};
    for (int row = 2; row <= 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(dated(listing.at(QStringLiteral("G%1").arg(row)), "dd/mm/yyyy"), day);
        // A time is stored as a fraction of a day, so 06:05:09 is 21909 / 86400, about 0.25358.
        // Multiplying by 86400 gives the seconds back, and the tolerance takes up the rounding of
        // the division.
        EXPECT_NEAR(dated(listing.at(QStringLiteral("H%1").arg(row)), "hh:mm:ss") * 86400, seconds[row - 2], 1e-6);
    }

    // The parameters: the day of the run and its emission.
    const std::map<QString, Cell> parameters = sheetCells(zipMember(zip, QStringLiteral("xl/worksheets/sheet3.xml")));
    EXPECT_EQ(dated(parameters.at(QStringLiteral("B2")), "dd/mm/yyyy"), day);
    // Day and time share one number: 14:30 is minute 870 of 1440, about 0.60417, added to the day
    // number.
    EXPECT_NEAR(dated(parameters.at(QStringLiteral("B7")), "dd/mm/yyyy hh:mm"), day + (14 * 60 + 30) / 1440.0, 1e-9);

    // The CSV listing carries the same day, as the report shows it.
    exportCsv(path("r214.csv"), false);
    QFile csv(path("r214.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(csv.readAll().mid(3)), u';');
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].mid(6, 2), (QStringList{QStringLiteral("Data do Abate"), QStringLiteral("Hora")}));
    EXPECT_EQ(rows[4].mid(6, 2), (QStringList{QStringLiteral("15/12/2026"), QStringLiteral("23:59:59")}));
}

// Uses weights whose binary sum is visibly off and follows them through the total function, the
// stored cells and the CSV file. The carcass left out of the update weighs 0, so it adds to the
// count of its species but not to the weight.
TEST_F(RunExportTest, SummaryWeightsAndTotalsAreTheDecimalsTheReportPrints) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    // Three carcasses of 270.1 kg, in three breeds and two species: added in binary floating
    // point, they make 810.3000000000001.
    build({QStringLiteral("UPDATE VELDA_PEC.CARCACA_PESAGEM SET PESO1 = 270.1, PESO2 = NULL WHERE ID_CARCACA_PESAGEM IN (1, 2, 4)")});
    reports::RunExport run(*report, request, emitted);
    for (const reports::ExportTable& summary : run.summaries()) {
        SCOPED_TRACE(summary.title.toStdString());
        // Compared exactly, not within a tolerance: the total must be the double nearest to 810.3,
        // which plain addition of the three weights does not give.
        EXPECT_EQ(reports::columnTotal(summary, summary.columns.back()), 810.3);
    }
    reports::writeXlsx(run, path("r214.xlsx"));
    const std::map<QString, Cell> cells = sheetCells(zipMember(path("r214.xlsx"), QStringLiteral("xl/worksheets/sheet2.xml")));
    // Espécie: Bovino 540.2, Bubalino 270.1, and the total line.
    EXPECT_EQ(cells.at(QStringLiteral("C3")).value, u"540.2");
    EXPECT_EQ(cells.at(QStringLiteral("C4")).value, u"270.1");
    EXPECT_EQ(cells.at(QStringLiteral("C5")).value, u"810.3");
    // A run of zeros is the mark of a binary remainder, as in 810.3000000000001, so this catches
    // one in any value of the sheet, not just in the species table.
    for (const auto& [reference, cell] : cells)
        EXPECT_FALSE(cell.value.contains(QStringLiteral("0000"))) << reference.toStdString() << " " << cell.value.toStdString();

    const QStringList files = exportCsv(path("r214.csv"), true);
    QFile species(files[1]);
    ASSERT_TRUE(species.open(QIODevice::ReadOnly));
    const QByteArray text = species.readAll();
    EXPECT_TRUE(text.contains("Bovino;3;540,20\r\nBubalino;1;270,10\r\n")) << text.constData();
}

// A spreadsheet opening a CSV file may run a field that starts like a formula, since the file has
// no types. An apostrophe in front keeps it a text. The rule must not reach real numbers, where a
// leading minus is part of the value.
TEST_F(RunExportTest, CsvTextsThatWouldBeFormulasGetAnApostropheAndNumbersStayNumbers) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    build({QStringLiteral("UPDATE VELDA_PEC.RACA SET DESCRICAO = '=1+1' WHERE ID_RACA = 1"),
           QStringLiteral("UPDATE VELDA_PEC.RACA SET DESCRICAO = '@SOMA(A1;B1)' WHERE ID_RACA = 2"),
           QStringLiteral("UPDATE VELDA_PEC.CARCACA_PESAGEM SET PESO1 = -12.5, PESO2 = NULL WHERE ID_CARCACA_PESAGEM = 2")});
    exportCsv(path("r214.csv"), false);
    QFile csv(path("r214.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(csv.readAll().mid(3)), u';');
    ASSERT_EQ(rows.size(), 5u);
    // Row 0 holds the headings, so rows[n] is carcass n. Carcass 1 is of breed 1 and carcass 4 of
    // breed 2.
    EXPECT_EQ(rows[1][2], u"'=1+1");
    EXPECT_EQ(rows[2][9], u"-12,50");  // a negative weight is a number
    EXPECT_EQ(rows[4][2], u"'@SOMA(A1;B1)");

    // The workbook keeps them as texts, as they are.
    exportXlsx(path("r214.xlsx"));
    const std::map<QString, Cell> cells = sheetCells(zipMember(path("r214.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml")));
    // The workbook states the type of each cell, so "=1+1" stored as an inline string is not
    // evaluated and needs no apostrophe.
    EXPECT_EQ(cells.at(QStringLiteral("C2")).type, u"inlineStr");
    EXPECT_EQ(cells.at(QStringLiteral("C2")).text, u"=1+1");
    EXPECT_EQ(cells.at(QStringLiteral("J3")).value, u"-12.5");
}

// The first breed's description looks like an escape of the format itself, so the writer has to
// escape it or a reader would turn "_x0041_" into "A". XML 1.0 cannot hold the characters U+0001
// and NUL directly: the first comes back through an escape, the second is dropped, which joins
// "antes" and "depois".
TEST_F(RunExportTest, XlsxTextsReadBackAsTypedButForNulCharacters) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    build({QStringLiteral("UPDATE VELDA_PEC.RACA SET DESCRICAO = '_x0041_ e _X0042_' WHERE ID_RACA = 1"),
           QStringLiteral("UPDATE VELDA_PEC.RACA SET DESCRICAO = 'a' || char(1) || 'b' WHERE ID_RACA = 2"),
           QStringLiteral("UPDATE VELDA_PEC.RACA SET DESCRICAO = 'antes' || char(0) || 'depois' WHERE ID_RACA = 3")});
    exportXlsx(path("r214.xlsx"));
    const std::map<QString, Cell> cells = sheetCells(zipMember(path("r214.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml")));
    const auto readBack = [&](const char* reference) { return unescapedText(cells.at(QLatin1String(reference)).text); };
    EXPECT_EQ(readBack("C2"), u"_x0041_ e _X0042_");
    EXPECT_EQ(readBack("C4"), u"antesdepois");
    EXPECT_EQ(readBack("C5"), QStringLiteral("a\u0001b"));
}

TEST_F(RunExportTest, AWeightThatIsNotAFiniteNumberIsRefusedNamingItsRow) {
    // 1e999 is far beyond the largest double, about 1.8e308, and so becomes infinite. It belongs
    // to the last carcass, so the rows before it have been accepted when the error comes.
    build({QStringLiteral("UPDATE VELDA_PEC.CARCACA_PESAGEM SET PESO1 = 1e999 WHERE ID_CARCACA_PESAGEM = 4")});
    const QString expected = QStringLiteral("Não foi possível exportar: \"Peso\" da linha de Seq. 4 em \"Carcaças\" não é um número finito.");
    for (const char* name : {"r214.xlsx", "r214.csv"}) {
        SCOPED_TRACE(name);
        try {
            // Both writers must refuse with the same message, naming column, sequence number and
            // table, so the user can find the carcass whichever format was chosen.
            if (QString::fromLatin1(name).endsWith(QStringLiteral(".xlsx")))
                exportXlsx(path(name));
            else
                exportCsv(path(name), true);
            // Reached only if the export did not throw. An exception of another type is not caught
            // and fails the test by itself.
            ADD_FAILURE() << "written";
        } catch (const data::Error& error) {
            EXPECT_EQ(error.message(), expected);
        }
    }
    // Checked after both attempts, hidden files included, so neither an unfinished file nor a
    // temporary may remain.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

// The listing goes from the engine to the file cell by cell; what it writes is byte for byte
// what the export wrote when it read the whole listing first and formatted every value through
// QVariant and QLocale, odd descriptions and weights included.
TEST_F(RunExportTest, ACsvListingIsTheBytesTheWholeReadExportWrote) {
    build({QStringLiteral("UPDATE VELDA_PEC.RACA SET DESCRICAO = '=1+1' || char(9) || 'x' WHERE ID_RACA = 2"),
           QStringLiteral("UPDATE VELDA_PEC.RACA SET DESCRICAO = 'a' || char(1) || 'b' || char(0) || 'c' || char(127) "
                          "WHERE ID_RACA = 3"),
           QStringLiteral("UPDATE VELDA_PEC.CARCACA_PESAGEM SET PESO1 = -12.5, PESO2 = NULL WHERE ID_CARCACA_PESAGEM = 2")});
    struct Case {
        const char* name;
        QLocale locale;
        QByteArray bytes;
    };
    // The expected bytes are written out in full to pin down the finer rules. A carcass without a
    // breed gives an empty field. A formula with a tab gets its apostrophe first and is then
    // quoted. The stored 270.125 prints as 270,13, so a half is rounded up and not to the even
    // digit.
    const Case cases[] = {
        {"Brazil", QLocale(QLocale::Portuguese, QLocale::Brazil),
         "\xEF\xBB\xBF"
         "Seq.;Espécie;Raça;Qualidade;Tipificação;Idade;Data do Abate;Hora;Habilitação;Peso\r\n"
         "1;Bovino;\"Nelore \"\"PO\"\"; A,B\r\nfim\";Padrão;Boi;2 Dentes;15/12/2026;06:05:09;UE;210,00\r\n"
         "2;Bubalino;;Padrão;Boi;4 Dentes;15/12/2026;06:06:00;CHN;-12,50\r\n"
         "3;Bovino;a\uFFFDb\uFFFDc\uFFFD;Padrão;Boi;2 Dentes;15/12/2026;07:00:00;CHN;0,00\r\n"
         "4;Bovino;\"'=1+1\tx\";Padrão;Boi;4 Dentes;15/12/2026;23:59:59;EUA;270,13\r\n"},
        {"United States", QLocale(QLocale::English, QLocale::UnitedStates),
         "\xEF\xBB\xBF"
         "Seq.,Espécie,Raça,Qualidade,Tipificação,Idade,Data do Abate,Hora,Habilitação,Peso\r\n"
         "1,Bovino,\"Nelore \"\"PO\"\"; A,B\r\nfim\",Padrão,Boi,2 Dentes,15/12/2026,06:05:09,UE,210.00\r\n"
         "2,Bubalino,,Padrão,Boi,4 Dentes,15/12/2026,06:06:00,CHN,-12.50\r\n"
         "3,Bovino,a\uFFFDb\uFFFDc\uFFFD,Padrão,Boi,2 Dentes,15/12/2026,07:00:00,CHN,0.00\r\n"
         "4,Bovino,\"'=1+1\tx\",Padrão,Boi,4 Dentes,15/12/2026,23:59:59,EUA,270.13\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases write to the same path, so the second export also has to replace the first
        // one's file completely.
        exportCsv(path("r214.csv"), false, c.locale);
        QFile csv(path("r214.csv"));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        EXPECT_EQ(csv.readAll(), c.bytes);
    }
}

// A day whose listing is larger than any buffer on its way: every row reaches the file, in
// slaughter order, in both formats.
TEST_F(RunExportTest, AListingLongerThanAnyBufferIsWrittenWholeInSlaughterOrder) {
    SKIP_WITHOUT_BUILD_MACHINE_READERS();
    constexpr int added = 6000;
    // Together with the fixture's four this makes 6004 carcasses, enough for the CSV file to pass
    // the 256 KiB checked below.
    build({}, added);
    const data::Query& rows = report->dataSets.Q_Relatorio;
    ASSERT_EQ(rows.recordCount(), 4 + added);
    // The position of a column is looked up once by name and then used for each of the thousands
    // of rows.
    const int sequence = rows.fieldByName(QStringLiteral("SEQUENCIA_ABATE")).index();
    const int weight = rows.fieldByName(QStringLiteral("PESO_CARCACA")).index();

    exportCsv(path("r214.csv"), false);
    QFile csv(path("r214.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // Guards the purpose of the test: if rows became shorter, the file might fit into a buffer and
    // a fault at a buffer's edge would go unseen.
    EXPECT_GT(bytes.size(), 256 * 1024);
    const std::vector<QStringList> lines = parseCsv(QString::fromUtf8(bytes.mid(3)), u';');
    ASSERT_EQ(int(lines.size()), 1 + rows.recordCount());
    for (int row = 0; row < rows.recordCount(); ++row) {
        const QStringList& line = lines[size_t(row + 1)];
        // ASSERT stops at the first wrong row, where EXPECT could report thousands. Comparing line
        // by line with the query also checks the order, because a swapped pair fails as surely as
        // a lost row.
        ASSERT_EQ(line.value(0), QString::number(rows.value(row, sequence).toLongLong())) << row;
        ASSERT_EQ(line.value(9), report::formatNumber(rows.value(row, weight).toDouble(), "0.00")) << row;
    }

    exportXlsx(path("r214.xlsx"));
    const std::map<QString, Cell> cells = sheetCells(zipMember(path("r214.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml")));
    for (int row = 0; row < rows.recordCount(); ++row) {
        ASSERT_EQ(cells.at(QStringLiteral("A%1").arg(row + 2)).value, QString::number(rows.value(row, sequence).toLongLong()))
            << row;
        ASSERT_DOUBLE_EQ(cells.at(QStringLiteral("J%1").arg(row + 2)).value.toDouble(), rows.value(row, weight).toDouble()) << row;
    }
    // With 6004 records the last one is in sheet row 6005, so row 6006 must be absent and the
    // filter must end at J6005.
    EXPECT_EQ(cells.count(QStringLiteral("A%1").arg(rows.recordCount() + 2)), 0u);
    EXPECT_TRUE(zipMember(path("r214.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml"))
                    .contains(QStringLiteral("<autoFilter ref=\"A1:J%1\"/>").arg(rows.recordCount() + 1).toLatin1()));
}

// An export given up half-way (a cancel, a failure) takes away what it wrote: no temporary
// beside the file, none in the temporary folder, and the file it would have replaced unchanged.
TEST_F(RunExportTest, AnExportGivenUpHalfWayLeavesNothingAndTheOldFileAsItWas) {
    build({}, 3000);
    // Prepares the run again with the carcass rows left to the export, so that the writers are
    // stopped while rows are still coming in.
    report->prepareRun(request, reports::CarcassRows::Exported);

    QTemporaryDir temporaries;
    const QByteArray previousTemporaries = qgetenv("TMPDIR");
    // Temporary files on Unix go where TMPDIR points. Sending them to a folder of the test's own
    // makes leftovers visible without interference from other programs.
    qputenv("TMPDIR", QFile::encodeName(temporaries.path()));
    for (const char* name : {"r214.csv", "r214.xlsx"}) {
        SCOPED_TRACE(name);
        const QString file = path(name);
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("antigo");
        }
        {
            // This inner block is the act of giving up: at its end the writer is destroyed before
            // the run it was built on, without having finished, and its cleanup must happen there.
            reports::RunExport run(*report, request, emitted);
            std::unique_ptr<reports::ExportWriter> writer;
            if (file.endsWith(QStringLiteral(".csv")))
                writer = std::make_unique<reports::CsvExport>(run, file, true);
            else
                writer = std::make_unique<reports::XlsxExport>(run, file);
            // True means there is more to write. With 3004 carcasses in the listing, 1000 rows
            // leave the export clearly in the middle.
            ASSERT_TRUE(writer->writeMore(1000));
            EXPECT_EQ(writer->rowsWritten(), 1000);
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QLatin1String(name)});
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "antigo");
        // The next format expects its own old file to be the single entry in the folder, so this
        // one is taken away.
        old.remove();
        EXPECT_TRUE(QDir(temporaries.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    qputenv("TMPDIR", previousTemporaries);
}

// A CSV file of the listing alone needs no summary: the run opens none, so one whose statement
// would fail (the chambers' table is gone) stops nothing; asked for, it does.
TEST_F(RunExportTest, ACsvListingAloneNeverRunsTheSummaries) {
    EXPECT_THROW(build({QStringLiteral("DROP TABLE VELDA_MAT.CAMARA")}), data::Error);  // a whole run waits for them
    // The error came from preparing the run, after the report had been created, so the report can
    // be given a new run without the summaries.
    ASSERT_TRUE(report);

    report->prepareRun(request, reports::CarcassRows::Exported, reports::Summaries::Skipped);
    EXPECT_EQ(exportCsv(path("r214.csv"), false), QStringList{path("r214.csv")});
    QFile csv(path("r214.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(parseCsv(QString::fromUtf8(csv.readAll().mid(3)), u';').size(), 5u);
    // Leaving the summaries out hides the broken statement but does not mend it: waiting for them
    // still ends in the error.
    EXPECT_THROW(report->dataSets.awaitSummaries(), data::Error);

    // Stands outside the try block because preparing is expected to succeed here. The failed
    // summary statement comes to light when the export needs its rows.
    report->prepareRun(request, reports::CarcassRows::Exported, reports::Summaries::Opened);
    try {
        exportCsv(path("com resumos.csv"), true);
        ADD_FAILURE() << "written";
    } catch (const data::Error& error) {
        // The message has to name the table concerned. Case is ignored, as the engine may spell
        // the name differently from the statement.
        EXPECT_TRUE(error.message().contains(QStringLiteral("CAMARA"), Qt::CaseInsensitive)) << error.message().toStdString();
    }
}

// The first character alone decides, so "a=b-c" and " =1" stay as they are. A phone number
// starting with a plus also gets the apostrophe: the function sees a text and does not judge
// whether it would really work as a formula.
TEST(NeutralisedText, OnlyTextsAFormulaCouldStartWithGetAnApostrophe) {
    struct Case {
        const char* name;
        const char* text;
        const char* kept;
    };
    const Case cases[] = {
        {"a formula", "=1+1", "'=1+1"},
        {"a plus", "+55 11 5555", "'+55 11 5555"},
        {"a minus", "-5", "'-5"},
        {"an at sign", "@SOMA(A1)", "'@SOMA(A1)"},
        {"a leading tab", "\t=1+1", "'\t=1+1"},
        {"a leading carriage return", "\r=1+1", "'\r=1+1"},
        {"plain text", "Nelore", "Nelore"},
        {"a sign inside", "a=b-c", "a=b-c"},
        {"a leading blank", " =1", " =1"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(reports::neutralisedText(QString::fromUtf8(c.text)), QString::fromUtf8(c.kept)) << c.name;
}
