/*
 * Checks a command-line tool from outside: it is started as a process of its own, and the tests
 * judge its exit code, its standard output and error and the files it leaves. runProgram()
 * captures a run without a terminal, runOnTerminal() gives it one through script, and small
 * helpers read PDFs back with external tools. The fixture's database is filled and committed
 * before the tool opens it. Many tests build a command line with report() and then replace or
 * remove words by position. Exit code 2 stands for wrong usage, 1 for a run that failed.
 */
#include "embedded/demo_database.h"
#include "support/report_fixture.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using r214::testing::TestDatabase;

namespace {

// What a finished run left behind. The default exit code of -1 marks a run that did not end
// normally, so it matches none of the codes 0, 1 and 2 the tests expect.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program as a script would: no terminal, XDG_RUNTIME_DIR unset as in cron or a root
// shell, the password only where the case puts it; in `folder` when given.
ToolRun runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra,
                   const QString& folder = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("R214_PASSWORD"));
    // The case's own variables go in after the removals, so a case can put R214_PASSWORD back.
    for (const QString& name : extra.keys()) environment.insert(name, extra.value(name));
    QProcess tool;
    tool.setProcessEnvironment(environment);
    // With the null device as input, a tool that asks for something reads end of file at once
    // instead of waiting for the timeout.
    tool.setStandardInputFile(QProcess::nullDevice());
    if (!folder.isEmpty()) tool.setWorkingDirectory(folder);
    tool.start(program, arguments);
    // A program that cannot start, or one still running after two minutes, gives the default
    // result with exit code -1 and no text. QProcess's destructor kills a child that is still
    // running.
    if (!tool.waitForFinished(120000)) return {};
    // After a crash QProcess's exit code means nothing, so -1 takes its place; the captured text
    // is kept for the failure message.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// Runs the tool of the build tree.
ToolRun runTool(const QStringList& arguments, const QProcessEnvironment& extra = {}, const QString& folder = {}) {
    return runProgram(QStringLiteral(R214_TOOL), arguments, extra, folder);
}

// One line of what pdfinfo says of a PDF ("Subject"), dates in ISO 8601.
QString pdfInfo(const QString& path, const QString& entry) {
    const ToolRun info = runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), path}, {});
    // The multiline option lets ^ and $ match at each line, so for "Subject" a line "Subject:
    // Linha B" gives "Linha B". When the entry is missing or pdfinfo fails, the result is an empty
    // string, which differs from the texts the tests expect.
    const QRegularExpression line(QStringLiteral("^%1: *(.*)$").arg(entry), QRegularExpression::MultilineOption);
    return line.match(info.out).captured(1);
}

// A PDF's bookmarks as qpdf reads them: title and page number.
std::vector<std::pair<QString, int>> pdfBookmarks(const QString& path) {
    const ToolRun qpdf = runProgram(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"), path}, {});
    std::vector<std::pair<QString, int>> bookmarks;
    // Reads the top level of the outline and does not descend into nested bookmarks. If qpdf gives
    // no JSON, the array is empty and so is the result; the page number counts from 1.
    for (const QJsonValue item : QJsonDocument::fromJson(qpdf.out.toUtf8())[QStringLiteral("outlines")].toArray())
        bookmarks.push_back({item[QStringLiteral("title")].toString(), item[QStringLiteral("destpageposfrom1")].toInt()});
    return bookmarks;
}

// The text of one page of a PDF.
QString pdfPageText(const QString& path, int page) {
    const QString number = QString::number(page);
    // The same number as first and last page limits the text to that page, and the final "-" sends
    // it to standard output instead of a file.
    return runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path, QStringLiteral("-")}, {}).out;
}

// How many images the pages of a PDF draw.
int pdfImages(const QString& path) {
    const ToolRun list = runProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}, {});
    // Three lines of output mean one image and two mean none. Without any output the result is -2,
    // so a caller should test for more than zero, not for a value other than zero.
    return int(list.out.split(u'\n', Qt::SkipEmptyParts).size()) - 2;  // after the heading and its rule
}

// Runs a shell command line with a terminal as its standard input and outputs (util-linux's
// script), typing `typed` once `waitFor` has shown; returns what the terminal showed.
QString runOnTerminal(const QString& commandLine, const QString& waitFor = {}, const QByteArray& typed = {}) {
    QProcess terminal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("R214_PASSWORD"));
    terminal.setProcessEnvironment(environment);
    // -q leaves out script's own start and end messages, -e hands on the command's exit status and
    // -c names the command. The transcript goes to /dev/null, because script also copies what the
    // terminal shows to its standard output, which is read here.
    terminal.start(QStringLiteral("script"), {QStringLiteral("-qec"), commandLine, QStringLiteral("/dev/null")});
    QByteArray shown;
    // Typing waits for the prompt, because input sent earlier could be echoed by the terminal
    // before the tool turns the echo off. The loop also ends when nothing new arrives for 60
    // seconds or the program stops, and the text is then written all the same.
    if (!waitFor.isEmpty()) {
        while (!shown.contains(waitFor.toUtf8()) && terminal.waitForReadyRead(60000)) shown += terminal.readAllStandardOutput();
        terminal.write(typed);
    }
    // Closes script's input, so that a command which goes on reading meets the end of it instead
    // of waiting.
    terminal.closeWriteChannel();
    terminal.waitForFinished(120000);
    // The text read while waiting for the prompt has already left the process's buffer, so it is
    // put back in front of the rest.
    return QString::fromUtf8(shown + terminal.readAllStandardOutput());
}

// googletest builds a new fixture object for each test, so each has its own TestDatabase object;
// some tests rename a breed or drop a table in it.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        r214::testing::addReportFixture(database);
        // Company 2 has a logo, company 1 none: a page shows whose report it is.
        database.exec(QStringLiteral("UPDATE VELDA_FIS.EMPRESA SET LOGOTIPO = X'%1' WHERE CODIGO_EMPRESA = 2")
                          .arg(QString::fromLatin1(r214::embedded::demoLogoBitmap(QStringLiteral("Empresa 2"), 0x336699).toHex())));
        // The tool reads the database from another process, which sees committed data alone.
        database.commit();
    }

    // rows or pdf on the fixture's day, logged in as TESTER with the password on the command line.
    QStringList report(const QString& command, const QStringList& more) const {
        // The command stands at index 0 and each option is followed directly by its value. Tests
        // rely on this layout when they swap the command, the server or the date, or cut the
        // password out, so a change here must keep it.
        return QStringList{command, QStringLiteral("--server"), database.folder(), QStringLiteral("--user"),
                           QLatin1String(TestDatabase::user), QStringLiteral("--password"), QLatin1String(TestDatabase::password),
                           QStringLiteral("--date"), QStringLiteral("2026-12-15")} +
               more;
    }

    TestDatabase database;
};

// Tells whether a device is still a device after a run named it as output. A path that cannot be
// examined counts as no.
bool isCharacterDevice(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace

// These cases need no database: the server named x does not exist, yet the wrong usage has to be
// reported with exit code 2 before that matters.
TEST(CommandLineUsage, HelpListsEveryCommandAndBadUsageExitsTwoWithTheUsage) {
    struct Case {
        const char* meaning;
        QStringList arguments;
        int exitCode;
        QString inOut;
        QString inErr;
    };
    // inOut and inErr are parts of the expected text, not the whole of it. The cases that leave
    // out --user still give the password, so the missing user is what gets reported.
    const QList<Case> cases = {
        {"help names the exit codes", {"--help"}, 0, "0 concluído, 1 falha, 2 uso incorreto", ""},
        {"help says why the password stays off the command line", {"--help"}, 0, "R214_PASSWORD", ""},
        {"a command's help", {"pdf", "--help"}, 0, "--password-file ARQUIVO", ""},
        {"a command's help has an example", {"rows", "--help"}, 0, "Exemplo:\n  R214_PASSWORD=demo r214 rows", ""},
        {"version", {"--version"}, 0, QStringLiteral("r214 %1\n").arg(QLatin1String(R214_VERSION)), ""},
        {"no command", {}, 2, "", "Uso: r214 COMANDO"},
        {"unknown command", {"export-all"}, 2, "", "comando desconhecido: export-all"},
        {"unknown option", {"pdf", "--bogus"}, 2, "", "Uso: r214 pdf --server"},
        {"option of another command", {"rows", "--png", "x"}, 2, "", "opção desconhecida para rows: --png"},
        {"missing value", {"pdf", "--line"}, 2, "", "a opção --line precisa de um valor"},
        {"missing required option", {"rows", "--server", "x", "--line", "1"}, 2, "", "rows precisa da opção --date"},
        {"rows without a user", {"rows", "--server", "x", "--password", "p", "--line", "1", "--date", "2026-12-15"}, 2, "",
         "rows precisa da opção --user"},
        {"pdf without a user",
         {"pdf", "--server", "x", "--password", "p", "--line", "1", "--date", "2026-12-15", "-o", "/dev/null"}, 2, "",
         "pdf precisa da opção --user"},
        {"export without a user",
         {"export", "--server", "x", "--password", "p", "--line", "1", "--date", "2026-12-15", "--format", "csv", "-o",
          "/dev/null"},
         2, "", "export precisa da opção --user"},
        {"open without a user", {"open", "--server", "x", "--password", "p"}, 2, "", "open precisa da opção --user"},
        {"the usage names the user", {"pdf", "--bogus"}, 2, "", "Uso: r214 pdf --server SERVIDOR --user USUÁRIO"},
        {"a demo of no days", {"demo-db", "/nonexistent/planta", "--days", "0"}, 2, "",
         "a opção --days recebe ao menos 1 dia, não \"0\""},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.meaning;
        // An empty inOut is a demand for silence: wrong usage must write nothing to standard
        // output, where a script would take it for data.
        if (c.inOut.isEmpty()) {
            EXPECT_TRUE(run.out.isEmpty()) << c.meaning << ": " << run.out.toStdString();
        } else {
            EXPECT_TRUE(run.out.contains(c.inOut))
                << c.meaning << ": " << run.out.toStdString();
        }
        // An empty inErr is contained in any text, so for the cases that succeed this line sets no
        // condition.
        EXPECT_TRUE(run.err.contains(c.inErr)) << c.meaning << ": " << run.err.toStdString();
    }
    const ToolRun help = runTool({QStringLiteral("--help")});
    // The line break, the two spaces and the space after the name tie the match to the start of a
    // help line. Thus "demo" is not satisfied by the line of "demo-db", where a hyphen follows.
    for (const char* command : {"demo", "demo-db", "open", "rows", "pdf", "export"})
        EXPECT_TRUE(help.out.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(command)))) << command;
}

// Each case puts one wrong value into an otherwise valid command line, and both rows and pdf must
// refuse it as wrong usage, before any output.
TEST_F(CommandLine, LineLotAndDateMustBeWholeNumbersAndADate) {
    struct Case {
        const char* option;
        const char* value;
    };
    // Many of these values would pass a lenient parser: "nan", "inf" and "1e308" read as doubles,
    // "7.0" equals a whole number, and 2026-02-30 has the right form but names no day.
    for (const Case c : {Case{"--line", "nan"}, Case{"--line", "inf"}, Case{"--line", "-5"}, Case{"--line", "1e308"},
                         Case{"--line", "10.5"}, Case{"--line", ""}, Case{"--lot", "nan"}, Case{"--lot", "-1"},
                         Case{"--lot", "1e308"}, Case{"--lot", "7.0"}, Case{"--company", "-1"},
                         Case{"--date", "2026-12-15T10:00"}, Case{"--date", "2026-12-15 10:00"},
                         Case{"--date", "2026-02-30"}, Case{"--date", "15/12/2026"}}) {
        QStringList arguments = report(QStringLiteral("rows"), {QStringLiteral("--line"), QStringLiteral("10")});
        // report() already gives --date, and --line is passed to it, so their values are replaced
        // in place. --lot and --company are not there yet, indexOf() returns -1 for them, and
        // option and value are appended.
        const int at = int(arguments.indexOf(QLatin1String(c.option)));
        if (at >= 0) arguments[at + 1] = QLatin1String(c.value);
        else arguments << QLatin1String(c.option) << QLatin1String(c.value);
        for (const QString& command : {QStringLiteral("rows"), QStringLiteral("pdf")}) {
            arguments[0] = command;
            // pdf gets an output file as well, so that the wrong value is what stops the run and
            // not a missing output.
            const ToolRun run = runTool(command == u"pdf" ? arguments + QStringList{"-o", "/dev/null"} : arguments);
            EXPECT_EQ(run.exitCode, 2) << command.toStdString() << ' ' << c.option << ' ' << c.value;
            // The message must quote the value exactly as typed; for the empty --line the quoted
            // text is just two quotation marks.
            EXPECT_TRUE(run.err.contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.value)))) << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty());
        }
    }
}

// The line is looked up in the database, so a line that cannot be used is a failed run with exit
// code 1, unlike the malformed numbers that end with 2.
TEST_F(CommandLine, RowsAndPdfChooseTheLineAmongTheActiveLinesOfPermittedCompanies) {
    // 13 is inactive, 15 belongs to a company TESTER may not work with, 99 does not exist, nor
    // does a number too large to show in a double's short form.
    for (const char* line : {"13", "15", "99", "999999999999"}) {
        for (const QString& command : {QStringLiteral("rows"), QStringLiteral("pdf")}) {
            QStringList arguments = report(command, {QStringLiteral("--line"), QLatin1String(line)});
            if (command == u"pdf") arguments << QStringLiteral("-o") << QStringLiteral("/dev/null");
            const ToolRun run = runTool(arguments);
            EXPECT_EQ(run.exitCode, 1) << command.toStdString() << " --line " << line;
            EXPECT_TRUE(run.err.contains(QStringLiteral("Linha de produção %1 não encontrada").arg(QLatin1String(line))))
                << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        }
    }
    const ToolRun rows = runTool(report(QStringLiteral("rows"), {QStringLiteral("--line"), QStringLiteral("10")}));
    EXPECT_EQ(rows.exitCode, 0) << rows.err.toStdString();
    EXPECT_TRUE(rows.out.startsWith(QStringLiteral("SEQUENCIA_ABATE\t"))) << rows.out.toStdString();
}

TEST_F(CommandLine, OutputThatCannotBeWrittenIsAFailureWithAMessage) {
    // /dev/full can be opened, but each write to it fails for lack of space, so the error comes up
    // while writing or closing and not at opening.
    const ToolRun pdf = runTool(report(QStringLiteral("pdf"), {"--line", "10", "-o", "/dev/full"}));
    EXPECT_EQ(pdf.exitCode, 1);
    EXPECT_EQ(pdf.err, QStringLiteral("r214: Não foi possível gravar /dev/full: Não há mais espaço no dispositivo\n"));
    EXPECT_TRUE(pdf.out.isEmpty()) << pdf.out.toStdString();
    // Writing a temporary file and renaming it over the name would turn the device into a regular
    // file, so the test checks that it is still a character device.
    EXPECT_TRUE(isCharacterDevice("/dev/full"));

    // runProgram() captures standard output through a pipe, but here the device itself has to be
    // the standard output, so the process is set up by hand.
    QProcess rows;
    rows.setStandardOutputFile(QStringLiteral("/dev/full"));
    rows.start(QStringLiteral(R214_TOOL), report(QStringLiteral("rows"), {"--line", "10"}));
    ASSERT_TRUE(rows.waitForFinished(120000));
    EXPECT_EQ(rows.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(rows.readAllStandardError()),
              QStringLiteral("r214: Não foi possível escrever na saída padrão: Não há mais espaço no dispositivo\n"));

    const ToolRun exported = runTool(report(QStringLiteral("export"), {"--line", "10", "--format", "csv", "-o", "/dev/full"}));
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_EQ(exported.err, QStringLiteral("r214: Não foi possível gravar /dev/full: Não há mais espaço no dispositivo\n"));
    EXPECT_TRUE(isCharacterDevice("/dev/full"));

    QTemporaryDir folder;
    const ToolRun written = runTool(report(QStringLiteral("pdf"), {"--line", "10", "-o", folder.filePath("r214.pdf")}));
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_EQ(written.out, QStringLiteral("4 carcaças\n2 páginas gravadas em %1\n").arg(folder.filePath("r214.pdf")));
}

TEST_F(CommandLine, UnknownDestinationsStopTheRunAndADayWithoutCarcassesIsStillWritten) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("r214.pdf"));
    for (const QString& command : {QStringLiteral("pdf"), QStringLiteral("rows")}) {
        // Two known codes stand between two unknown ones. The message must list just the unknown
        // ones, in the order given and in upper case, so "xyz" and "abc" become "XYZ, ABC"; "ue"
        // in lower case counts as known.
        QStringList arguments = report(command, {"--line", "10", "--dest", "xyz", "--dest", "ue", "--dest", "DEV", "--dest", "abc"});
        if (command == u"pdf") arguments << QStringLiteral("-o") << pdf;
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 1) << command.toStdString();
        EXPECT_EQ(run.err, QStringLiteral("r214: Habilitações não encontradas: XYZ, ABC.\n"));
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // The codes are checked before the output is opened, so a refused run leaves no empty or
    // partial PDF behind.
    EXPECT_FALSE(QFile::exists(pdf));

    // A destination the search does not offer is still a destination.
    const ToolRun returned = runTool(report(QStringLiteral("rows"), {"--line", "10", "--dest", "dev"}));
    EXPECT_EQ(returned.exitCode, 0) << returned.err.toStdString();
    EXPECT_TRUE(returned.err.isEmpty());

    // Lot 7 has no carcass for EUA. That is a result, not an error: the run ends with 0 and still
    // writes a PDF of two pages.
    QStringList empty = report(QStringLiteral("pdf"), {"--line", "10", "--lot", "7", "--dest", "EUA", "-o", pdf});
    const ToolRun written = runTool(empty);
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_EQ(written.out, QStringLiteral("0 carcaças\n2 páginas gravadas em %1\n").arg(pdf));
    EXPECT_TRUE(QFile::exists(pdf));
}

// runProgram() leaves XDG_RUNTIME_DIR unset, which makes Qt print a warning. The plain runs must
// keep it off standard error, so that a scheduled job reports nothing when it succeeds.
TEST_F(CommandLine, QuietUnlessVerbose) {
    QTemporaryDir folder;
    const ToolRun pdf = runTool(report(QStringLiteral("pdf"), {"--line", "10", "-o", folder.filePath("r214.pdf")}));
    EXPECT_EQ(pdf.exitCode, 0);
    EXPECT_EQ(pdf.err, QString());
    const ToolRun verbose =
        runTool(report(QStringLiteral("pdf"), {"--line", "10", "-o", folder.filePath("r214.pdf"), "--verbose"}));
    EXPECT_EQ(verbose.exitCode, 0);
    // With --verbose the same warning must come through; this also proves that the quiet run above
    // had something to hold back.
    EXPECT_TRUE(verbose.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << verbose.err.toStdString();

    const QString demo = folder.filePath(QStringLiteral("demo"));
    const ToolRun demoDb = runTool({"demo-db", demo, "--days", "1", "--carcasses-per-day", "5"});
    EXPECT_EQ(demoDb.exitCode, 0);
    EXPECT_EQ(demoDb.out, QStringLiteral("Banco de demonstração gravado em %1\n").arg(demo));
    EXPECT_EQ(demoDb.err, QString());
}

// One command line without a password is run with each source in turn: the environment, a file,
// none at all, and a terminal.
TEST_F(CommandLine, ThePasswordComesFromTheEnvironmentAFileOrTheTerminal) {
    QStringList withoutPassword = report(QStringLiteral("rows"), {"--line", "10"});
    // The value goes first, because its place is found through the option before it; once the
    // option is gone, its position is lost.
    withoutPassword.removeAt(withoutPassword.indexOf(QStringLiteral("--password")) + 1);
    withoutPassword.removeOne(QStringLiteral("--password"));

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("R214_PASSWORD"), QLatin1String(TestDatabase::password));
    const ToolRun fromEnvironment = runTool(withoutPassword, environment);
    EXPECT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.err.toStdString();
    EXPECT_TRUE(fromEnvironment.out.startsWith(QStringLiteral("SEQUENCIA_ABATE\t")));

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("password")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line break is how an editor ends a file and is not part of the password, so the login
    // below works only if the tool drops it.
    file.write(QByteArray(TestDatabase::password) + '\n');
    file.close();
    // A password file others can read has given the password away: it is refused, as database
    // clients refuse theirs, until its owner alone may read it.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther));
    // The mode is now 0644, whose read bits for group and others cause the refusal. The file's
    // content is correct, so nothing but the permissions can stop this run.
    const ToolRun openToOthers = runTool(withoutPassword + QStringList{"--password-file", file.fileName()});
    EXPECT_EQ(openToOthers.exitCode, 1);
    // The advice in the message must name the file, so that the command can be copied as it
    // stands.
    EXPECT_TRUE(openToOthers.err.contains(QStringLiteral("chmod 600 '%1'").arg(file.fileName()))) << openToOthers.err.toStdString();
    EXPECT_TRUE(openToOthers.out.isEmpty());
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const ToolRun fromFile = runTool(withoutPassword + QStringList{"--password-file", file.fileName()});
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
    // Where the password came from must leave no trace in the output: both listings are equal to
    // the last character.
    EXPECT_EQ(fromFile.out, fromEnvironment.out);

    // Standard input is the null device here, so there is no terminal to ask on. The missing
    // password is then wrong usage, with exit code 2.
    const ToolRun none = runTool(withoutPassword);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains(QStringLiteral("falta a senha"))) << none.err.toStdString();

    // On a terminal the password is asked for and what is typed is not shown.
    QStringList quoted;
    // script hands the command line to a shell, so each word is put in single quotes. This holds
    // as long as no word contains a single quote itself.
    for (const QString& word : QStringList{QStringLiteral(R214_TOOL)} + withoutPassword) quoted << u'\'' + word + u'\'';
    const QString shown =
        runOnTerminal(quoted.join(u' '), QStringLiteral("Senha de TESTER: "), QByteArray(TestDatabase::password) + '\n');
    // The listing proves that the typed password was accepted; without it, the absence of the
    // password from the screen would also hold for a run that never got that far.
    EXPECT_TRUE(shown.contains(QStringLiteral("SEQUENCIA_ABATE\t"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String(TestDatabase::password))) << shown.toStdString();
}

// The counterpart of the quiet run, whose standard error stays empty without a terminal: here the
// same kind of report runs on one and must show how far it is.
TEST_F(CommandLine, ProgressShowsOnATerminalOnly) {
    QTemporaryDir folder;
    QStringList quoted;
    for (const QString& word : QStringList{QStringLiteral(R214_TOOL)} +
                                   report(QStringLiteral("pdf"), {"--line", "10", "-o", folder.filePath("r214.pdf")}))
        quoted << u'\'' + word + u'\'';
    const QString shown = runOnTerminal(quoted.join(u' '));
    // The text marks the end of the work, the last of the four carcasses on the second page. It
    // remains in the captured output even if the tool later overwrites it on the screen.
    EXPECT_TRUE(shown.contains(QStringLiteral("página 2 — carcaça 4"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("2 páginas gravadas em"))) << shown.toStdString();
}

// The help's examples depend on where the tool runs from, so the test reads them both in the build
// tree and from a copy elsewhere, and then runs the copy's examples as a user would paste them.
TEST(CommandLineUsage, TheHelpsExamplesRunWhereTheToolIsInstalled) {
    const ToolRun fromBuild = runTool({QStringLiteral("--help")});
    EXPECT_TRUE(fromBuild.out.contains(QStringLiteral("--server build/demo-db "))) << fromBuild.out.toStdString();

    // The tool copied out of the build tree, with a home of the test's own.
    QTemporaryDir place;
    const QString bin = place.filePath(QStringLiteral("bin"));
    const QString home = place.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(home));
    const QString tool = QDir(bin).filePath(QStringLiteral("r214"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(R214_TOOL), tool));
    // The copy has to be executable, so it gets the permissions of the tool it was made from.
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::permissions(QStringLiteral(R214_TOOL))));
    QProcessEnvironment installed;
    installed.insert(QStringLiteral("HOME"), home);
    // The copy's folder comes first in PATH, so that "r214" in an example starts this copy and not
    // another one installed on the machine. The rest of PATH stays for sh and the other programs.
    installed.insert(QStringLiteral("PATH"), bin + u':' + qEnvironmentVariable("PATH"));
    installed.insert(QStringLiteral("XDG_DATA_HOME"), QString());  // unset: the data folder under the home

    const ToolRun help = runProgram(tool, {QStringLiteral("--help")}, installed);
    EXPECT_EQ(help.exitCode, 0);
    // A path into the build tree would mean nothing to someone who has just the installed tool.
    EXPECT_FALSE(help.out.contains(QStringLiteral("build/"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--server ~/.local/share/r214/demo-db "))) << help.out.toStdString();

    // On the demo database where the installed demo keeps it, each example does its work.
    const ToolRun demo = runProgram(
        tool, {QStringLiteral("demo-db"), QDir(home).filePath(QStringLiteral(".local/share/r214/demo-db")), "--days", "1",
               "--carcasses-per-day", "30"},
        installed);
    // The examples below read this database, so the test stops here if it could not be made.
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    for (const char* command : {"rows", "pdf", "export"}) {
        SCOPED_TRACE(command);
        const ToolRun commandHelp = runProgram(tool, {QLatin1String(command), QStringLiteral("--help")}, installed);
        // The dot does not match a line break, so the capture is the one line after "Exemplo:",
        // without its indent. A help text of another form captures nothing and stops the test at
        // the next check.
        const QString example =
            QRegularExpression(QStringLiteral("Exemplo:\n  (.*)\n")).match(commandHelp.out).captured(1);
        ASSERT_FALSE(example.isEmpty()) << commandHelp.out.toStdString();
        // The example goes through a shell because it contains things a shell resolves, such as ~
        // and a variable set before the command. It runs in the temporary folder, so files it
        // writes under relative names are removed with it.
        const ToolRun run = runProgram(QStringLiteral("sh"), {QStringLiteral("-c"), example}, installed, place.path());
        EXPECT_EQ(run.exitCode, 0) << example.toStdString() << '\n' << run.err.toStdString();
        // A report of a day without carcasses also ends with 0, so the exit code alone would not
        // show that the example's date matches the demo data.
        EXPECT_FALSE(run.out.startsWith(QStringLiteral("0 carcaças"))) << run.out.toStdString();
    }
}

// Without --company a run takes its line's company as the session's, as a host asking for that
// company's report does: its logo heads the pages. With --company, the logo is that company's.
TEST_F(CommandLine, WithoutACompanyTheRunTakesItsLinesCompany) {
    struct Case {
        const char* meaning;
        QStringList more;
        bool logo;
    };
    const Case cases[] = {
        {"line 12 of company 2, which has a logo", {"--line", "12"}, true},
        {"line 10 of company 1, which has none", {"--line", "10"}, false},
        {"line 12 with company 1 chosen", {"--line", "12", "--company", "1"}, false},
        {"line 10 with company 2 chosen", {"--line", "10", "--company", "2"}, true},
    };
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("r214.pdf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        const ToolRun run = runTool(report(QStringLiteral("pdf"), c.more + QStringList{"-o", pdf}));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The logo is the sole image expected in these reports, so its presence is read from the
        // image count. The exact number is left open, since it depends on how many pages draw it.
        EXPECT_EQ(pdfImages(pdf) > 0, c.logo);
    }
}

TEST_F(CommandLine, ThePdfSaysWhatItHoldsWhoMadeItAndWhen) {
    struct Case {
        const char* meaning;
        QStringList more;
        QString subject;
    };
    // The subject is put together from the options: without --lot it names no lot, without --dest
    // it says that all destinations are included, and "ue, chn" comes back as "UE, CHN".
    const Case cases[] = {
        {"every lot", {"--line", "10"}, QStringLiteral("Linha B, abate de 15/12/2026, todos os destinos")},
        {"one lot for two destinations", {"--line", "10", "--lot", "7", "--dest", "ue, chn"},
         QStringLiteral("Linha B, abate de 15/12/2026, lote 7, destinos UE, CHN")},
    };
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("r214.pdf"));
    QProcessEnvironment brasilia;
    // A fixed time zone makes the offset in the PDF's date predictable, whatever zone the machine
    // is set to.
    brasilia.insert(QStringLiteral("TZ"), QStringLiteral("America/Sao_Paulo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        // The PDF's date has whole seconds, so it can lie up to a second before the real moment: a
        // run started at 10:00:00.700 may be stamped 10:00:00. Starting the allowed span one
        // second earlier covers this.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        const ToolRun run = runTool(report(QStringLiteral("pdf"), c.more + QStringList{"-o", pdf}), brasilia);
        const QDateTime after = QDateTime::currentDateTime();
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("R214 - Rastreabilidade Características do Abate"));
        EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Subject")), c.subject);
        EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Author")), QLatin1String(TestDatabase::user));
        EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Creator")), QStringLiteral("R214 %1").arg(QLatin1String(R214_VERSION)));
        const QString created = pdfInfo(pdf, QStringLiteral("CreationDate"));
        // With Brasília's offset from UTC, which pdfinfo writes in hours alone.
        EXPECT_TRUE(created.endsWith(QStringLiteral("-03"))) << created.toStdString();
        // The offset "-03" gets its minutes, so that Qt reads "-03:00" as ISO 8601. QDateTime
        // compares moments, not clock faces, so the test machine's own zone does not disturb the
        // comparison.
        const QDateTime time = QDateTime::fromString(created + QStringLiteral(":00"), Qt::ISODate);
        EXPECT_TRUE(time >= before && time <= after) << created.toStdString();
    }
}

// An inspector jumps from the listing to the day's totals with the bookmarks the document opens
// beside.
TEST_F(CommandLine, ThePdfsBookmarksOpenTheListingAndTheSummaries) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("r214.pdf"));
    const ToolRun run = runTool(report(QStringLiteral("pdf"), {"--line", "10", "-o", pdf}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto bookmarks = pdfBookmarks(pdf);
    // The lines below index both entries, so a different count has to stop the test here.
    ASSERT_EQ(bookmarks.size(), 2u);
    EXPECT_EQ(bookmarks[0], std::make_pair(QStringLiteral("Listagem"), 1));
    EXPECT_EQ(bookmarks[1].first, QStringLiteral("Resumos"));
    // The target must be the page where the summaries begin: it holds the totals, and the page
    // before it does not. A bookmark that pointed one page too early would fail the first check,
    // one that pointed past the start the second.
    EXPECT_TRUE(pdfPageText(pdf, bookmarks[1].second).contains(QStringLiteral("Peso Total")));
    EXPECT_FALSE(pdfPageText(pdf, bookmarks[1].second - 1).contains(QStringLiteral("Peso Total")));
}

// A name that is neither an embedded database's folder nor an Oracle database: the message says
// both, for it may be a mistyped folder or a mistyped connect identifier.
TEST_F(CommandLine, AServerNameThatIsNothingSaysWhatItIsAsAFolderAndAsOracle) {
    QTemporaryDir here;
    // This folder exists but is empty, so it differs from the missing "planta" in the reason
    // given: it lacks the catalog file.
    ASSERT_TRUE(QDir(here.path()).mkdir(QStringLiteral("vazia")));
    struct Case {
        const char* server;
        QString asFolder;  // empty: a name only Oracle can read
    };
    // The first three names can be read both as a folder and as a connect identifier. The last has
    // a port after a colon, so the message must not speak of a folder at all.
    const Case cases[] = {
        {"planta", QStringLiteral("Como pasta de banco de dados embutido: a pasta %1/planta não existe.").arg(here.path())},
        {"vazia",
         QStringLiteral("Como pasta de banco de dados embutido: a pasta %1/vazia não tem o arquivo catalog.sqlite.")
             .arg(here.path())},
        {"dbhost/planta",
         QStringLiteral("Como pasta de banco de dados embutido: a pasta %1/dbhost/planta não existe.").arg(here.path())},
        {"dbhost:1521/PLANTA", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        QStringList arguments = report(QStringLiteral("rows"), {"--line", "10"});
        arguments[arguments.indexOf(QStringLiteral("--server")) + 1] = QLatin1String(c.server);
        // The tool runs in the temporary folder, so relative names are looked up there and the
        // messages can be compared with its full path.
        const ToolRun run = runTool(arguments, {}, here.path());
        EXPECT_EQ(run.exitCode, 1);
        // Each case expects this text, so the test needs a machine without an Oracle driver; with
        // one installed, the message would be a different one.
        EXPECT_TRUE(run.err.contains(QStringLiteral("Nenhum driver de banco de dados Oracle está instalado")))
            << run.err.toStdString();
        if (c.asFolder.isEmpty()) {
            EXPECT_FALSE(run.err.contains(QStringLiteral("pasta de banco de dados embutido"))) << run.err.toStdString();
        } else {
            EXPECT_TRUE(
                run.err.contains(QStringLiteral("Não foi possível abrir o servidor \"%1\"").arg(QLatin1String(c.server))))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(c.asFolder)) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QStringLiteral("Como identificador de conexão Oracle: "))) << run.err.toStdString();
        }
    }
}

namespace {

// Every file of a folder with its bytes, to tell that nothing in it changed.
QMap<QString, QByteArray> folderContents(const QString& path) {
    QMap<QString, QByteArray> contents;
    // Subfolders are not entered, and a file that cannot be opened is left out. A name that is a
    // link to a file appears with the bytes of its target.
    for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::Files)) {
        QFile file(entry.filePath());
        if (file.open(QIODevice::ReadOnly)) contents.insert(entry.fileName(), file.readAll());
    }
    return contents;
}

// Renames breed 1 of a committed test database to what `description` (an SQL expression) gives.
bool changeBreedOne(const QString& folder, const char* description) {
    sqlite3* schema = nullptr;
    // Opens the schema's SQLite file directly, without the fixture. No transaction is begun, so
    // the UPDATE is committed by itself and the tool sees it at once.
    const bool opened =
        sqlite3_open(QFile::encodeName(QDir(folder).filePath(QStringLiteral("VELDA_PEC.sqlite"))).constData(), &schema) == SQLITE_OK;
    // The description is pasted in as SQL, not bound as a value, so that a caller can build it
    // with functions such as char() or zeroblob().
    const bool changed =
        opened && sqlite3_exec(schema, QByteArray("UPDATE RACA SET DESCRICAO = ") .append(description).append(" WHERE ID_RACA = 1").constData(),
                               nullptr, nullptr, nullptr) == SQLITE_OK;
    // sqlite3_open() normally leaves a handle to be closed even when it fails, and closing a null
    // handle does nothing, so this runs in both cases.
    sqlite3_close(schema);
    return changed;
}

}  // namespace

// Whatever name an output is given, a link or a path through "..", it never replaces a file of
// the database the run reads, nor the settings or the password file the run was started with:
// the run fails naming the file, and every one of them keeps its bytes.
TEST_F(CommandLine, NoOutputReplacesAFileOfTheOpenDatabaseTheSettingsOrThePasswordFile) {
    QTemporaryDir place;
    // Outputs and links lie outside the database folder, so their paths alone do not show that
    // they lead to one of its files.
    const QString db = database.folder();
    const QString out = place.filePath(QStringLiteral("saidas"));
    ASSERT_TRUE(QDir().mkpath(out) && QDir().mkpath(QDir(out).filePath(QStringLiteral("paginas"))));
    ASSERT_TRUE(QFile::link(QDir(db).filePath(QStringLiteral("VELDA_FIS.sqlite")), QDir(out).filePath(QStringLiteral("atalho.pdf"))));
    // A hard link has no target path to resolve. It can be recognised only by comparing the
    // identity of the file itself, its device and inode.
    ASSERT_EQ(::link(QFile::encodeName(QDir(db).filePath(QStringLiteral("VELDA_MAT.sqlite"))).constData(),
                     QFile::encodeName(QDir(out).filePath(QStringLiteral("vinculo.xlsx"))).constData()),
              0);
    // The link takes the place of the second page's image, so checking the folder or the first
    // file name would not find it.
    ASSERT_TRUE(QFile::link(QDir(db).filePath(QStringLiteral("VELDA_PCP.sqlite")),
                            QDir(out).filePath(QStringLiteral("paginas/page-002.png"))));
    // The name the export derives for the breed summary from "r214.csv", so the refused file is
    // one the command line does not mention.
    ASSERT_TRUE(QFile::link(QDir(db).filePath(QStringLiteral("VELDA_PEC.sqlite")),
                            QDir(out).filePath(QStringLiteral("r214 - Raça.csv"))));
    // The target does not exist yet, which makes this a dangling link. Writing through it would
    // create the file under the name the engine uses for its own journal.
    ASSERT_TRUE(QFile::link(QDir(db).filePath(QStringLiteral("catalog.sqlite-journal")),
                            QDir(out).filePath(QStringLiteral("sem-destino.pdf"))));

    // The run's own settings file, holding the role's password, and a password file.
    const QString config = place.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/r214")));
    const QString settings = config + QStringLiteral("/r214/settings.ini");
    const QString passwordFile = place.filePath(QStringLiteral("senha"));
    for (const auto& [path, text] : {std::pair{settings, QByteArray("[database]\nrole_password=") +
                                                             r214::testing::testRolePassword().toUtf8() + '\n'},
                                     std::pair{passwordFile, QByteArray(TestDatabase::password) + '\n'}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // checkSecretFile() refuses a file with any permission bits for group or others, so both
        // need mode 0600 before the tool will read them.
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QProcessEnvironment ownSettings;
    // On Linux the user's configuration folder follows XDG_CONFIG_HOME, so settingsFilePath()
    // leads to the file written above.
    ownSettings.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    // An empty variable counts as none, so readRolePassword() goes on to the settings file and the
    // run really depends on it.
    ownSettings.insert(QStringLiteral("R214_ROLE_PASSWORD"), QString());

    struct Case {
        const char* meaning;
        QStringList more;
        QString refused;  // the output the message names
        QString what;
    };
    const QString ofDatabase = QStringLiteral("um arquivo do banco de dados aberto");
    // The first word of each list is the command; the rest are options that report() puts after
    // the common ones.
    const Case cases[] = {
        {"a PDF over a schema file", {"pdf", "-o", db + "/VELDA_PEC.sqlite"}, db + "/VELDA_PEC.sqlite", ofDatabase},
        {"a CSV over the catalog", {"export", "--format", "csv", "-o", db + "/catalog.sqlite"}, db + "/catalog.sqlite",
         ofDatabase},
        {"an XLSX through a path with ..", {"export", "--format", "xlsx", "-o", db + "/../" + QFileInfo(db).fileName() + "/VELDA_FIS.sqlite"},
         db + "/../" + QFileInfo(db).fileName() + "/VELDA_FIS.sqlite", ofDatabase},
        {"a PDF through a symbolic link", {"pdf", "-o", out + "/atalho.pdf"}, out + "/atalho.pdf", ofDatabase},
        {"an XLSX over a hard link", {"export", "--format", "xlsx", "-o", out + "/vinculo.xlsx"}, out + "/vinculo.xlsx",
         ofDatabase},
        {"a page image through a link", {"pdf", "--png", out + "/paginas"}, out + "/paginas/page-002.png", ofDatabase},
        {"a summary beside the listing", {"export", "--format", "csv", "--summaries", "-o", out + "/r214.csv"},
         out + "/r214 - Raça.csv", ofDatabase},
        {"a journal the engine has not made yet", {"pdf", "-o", db + "/VELDA_MAT.sqlite-wal"}, db + "/VELDA_MAT.sqlite-wal",
         ofDatabase},
        {"a link to a journal not made yet", {"pdf", "-o", out + "/sem-destino.pdf"}, out + "/sem-destino.pdf", ofDatabase},
        {"the settings file", {"pdf", "-o", settings}, settings,
         QStringLiteral("o arquivo de configurações com a senha do papel do banco de dados")},
        {"the password file", {"pdf", "-o", passwordFile}, passwordFile, QStringLiteral("o arquivo da senha do banco de dados")},
    };
    // The state before the first run. It serves for each case, so a change made by one of them
    // also shows in those that follow.
    const auto databaseBefore = folderContents(db);
    const auto settingsBefore = folderContents(QFileInfo(settings).path());
    const auto placeBefore = folderContents(place.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        QStringList arguments = report(c.more.first(), c.more.mid(1) + QStringList{"--line", "10"});
        // The password must come from the file, for only then is that file one the run was started
        // with and has to be protected.
        arguments.removeAt(arguments.indexOf(QStringLiteral("--password")) + 1);
        arguments.removeOne(QStringLiteral("--password"));
        arguments << QStringLiteral("--password-file") << passwordFile;
        const ToolRun run = runTool(arguments, ownSettings);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        // The message names the output as the command line or the tool's own naming gave it, not
        // the file a link leads to, so the user can find the name again.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("r214: %1 não será gravado: é %2 (").arg(c.refused, c.what)))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        // The maps hold names and bytes, so a new file such as VELDA_MAT.sqlite-wal is noticed as
        // well as a changed one. EXPECT_TRUE keeps a failure from printing whole database files.
        EXPECT_TRUE(folderContents(db) == databaseBefore);
        EXPECT_TRUE(folderContents(QFileInfo(settings).path()) == settingsBefore);
        EXPECT_TRUE(folderContents(place.path()) == placeBefore);
    }
    // After the refused runs the database must still open and give its listing.
    const ToolRun rows = runTool(report(QStringLiteral("rows"), {"--line", "10"}));
    EXPECT_EQ(rows.exitCode, 0) << rows.err.toStdString();
}

// Help and version are output like any other: when standard output cannot take them, the tool
// says so and fails.
TEST(CommandLineUsage, HelpAndVersionIntoAFullDeviceFailWithAMessage) {
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"--version"}, QStringList{"pdf", "--help"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess tool;
        // The device itself must be the standard output, so the process is set up here instead of
        // through runProgram().
        tool.setStandardOutputFile(QStringLiteral("/dev/full"));
        tool.start(QStringLiteral(R214_TOOL), arguments);
        ASSERT_TRUE(tool.waitForFinished(120000));
        EXPECT_EQ(tool.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()),
                  QStringLiteral("r214: Não foi possível escrever na saída padrão: Não há mais espaço no dispositivo\n"));
    }
}

// A disk that fills up takes part of a write before it refuses the rest: the message still says
// that standard output could not be written, and why.
TEST_F(CommandLine, RowsOntoADiskThatFillsUpSaysStandardOutputCouldNotBeWritten) {
    // Output larger than the buffers on the way, as a day's listing is.
    ASSERT_TRUE(changeBreedOne(database.folder(), "hex(zeroblob(20000))"));
    // The breed's name is now 40,000 characters long, two hexadecimal digits for each of 20,000
    // zero bytes.
    QTemporaryDir folder;
    QStringList quoted;
    for (const QString& word : QStringList{QStringLiteral(R214_TOOL)} + report(QStringLiteral("rows"), {"--line", "10"}))
        quoted << u'\'' + word + u'\'';
    // A file size limit of 512 bytes stands for the full disk: the write that crosses it is cut
    // short, and the next one fails. The limit's signal, which would kill the tool without a word,
    // is the tool's own to ignore.
    const ToolRun run = runProgram(QStringLiteral("sh"),
                                   {QStringLiteral("-c"), QStringLiteral("ulimit -f 1; exec %1 > rows.txt").arg(quoted.join(u' '))},
                                   {}, folder.path());
    // exec puts the tool in the place of the shell, which passes on its limit, so this exit code
    // and the error text are the tool's own.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("r214: Não foi possível escrever na saída padrão: "))) << run.err.toStdString();
    // The system's reason has to survive from the failed write to the message. If it were lost on
    // the way, the text would end in one of these phrases, depending on the language.
    for (const char* unknown : {"Erro desconhecido", "Unknown error"})
        EXPECT_FALSE(run.err.contains(QLatin1String(unknown))) << run.err.toStdString();
}

TEST_F(CommandLine, EveryDestValueHoldsACode) {
    // These values hold nothing but separators and spaces, so splitting them leaves no code.
    for (const char* value : {"", " ", ",;", " , ; "}) {
        SCOPED_TRACE(value);
        // A valid --dest comes first, so the empty one must be refused for itself and not be
        // hidden by the code already gathered.
        const ToolRun run = runTool(report(QStringLiteral("rows"), {"--line", "10", "--dest", "UE", "--dest", value}));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(
            QStringLiteral("r214: a opção --dest recebe um ou mais códigos de destino, não \"%1\"\n").arg(QLatin1String(value))))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // A comma with a space after it separates two codes, and lower case is accepted.
    const ToolRun several = runTool(report(QStringLiteral("rows"), {"--line", "10", "--dest", "UE, chn"}));
    EXPECT_EQ(several.exitCode, 0) << several.err.toStdString();
}

// rows shows each control character of a value as an escape and doubles a backslash; a CSV field
// keeps line breaks and tabs inside its quotes and shows any other control character as U+FFFD.
// Neither ever writes one raw, where it would break a row or act on a terminal.
TEST_F(CommandLine, RowsAndCsvNeverWriteAControlCharacterOfAValue) {
    // The value mixes the kinds that need care: NUL, which would end a C string, a carriage
    // return, an escape sequence that colours a terminal, a backslash, a tab, a line feed and DEL,
    // which lies above the usual range below 0x20.
    ASSERT_TRUE(changeBreedOne(database.folder(), "'Ne' || char(0) || 'lo' || char(13) || 're' || char(27) || "
                                                  "'[31m\\' || char(9) || 'x' || char(10) || char(127) || 'y'"));
    // The cast matters where char is signed: the bytes of an accented letter in UTF-8 would be
    // negative and count as less than 0x20.
    const auto hasRawControl = [](const QByteArray& bytes, const QByteArray& allowed) {
        for (const char byte : bytes)
            if ((uchar(byte) < 0x20 || uchar(byte) == 0x7f) && !allowed.contains(byte)) return true;
        return false;
    };

    QProcess rows;
    // Started directly, because the check needs the bytes as written and ToolRun holds decoded
    // text.
    rows.start(QStringLiteral(R214_TOOL), report(QStringLiteral("rows"), {"--line", "10"}));
    ASSERT_TRUE(rows.waitForFinished(120000));
    ASSERT_EQ(rows.exitCode(), 0) << rows.readAllStandardError().constData();
    const QByteArray listed = rows.readAllStandardOutput();
    // Tab and line feed are allowed because rows uses them itself, between fields and at the end
    // of a row.
    EXPECT_FALSE(hasRawControl(listed, "\t\n")) << listed.constData();
    // Without the C++ escaping, the field reads Ne\x00lo\rre\x1b[31m\\\tx\n\x7fy: short escapes
    // where they exist, two hexadecimal digits otherwise, and the value's own backslash doubled.
    // The real tabs on both sides show that it stayed one field.
    EXPECT_TRUE(listed.contains("\tNe\\x00lo\\rre\\x1b[31m\\\\\\tx\\n\\x7fy\t")) << listed.constData();

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("r214.csv"));
    const ToolRun exported = runTool(report(QStringLiteral("export"), {"--line", "10", "--format", "csv", "-o", csv}));
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(hasRawControl(text, "\t\r\n")) << text.constData();
    // The bytes EF BF BD are U+FFFD in UTF-8. They stand three times, for NUL, ESC and DEL, while
    // the carriage return, tab and line feed stay as they are and the backslash is not doubled.
    EXPECT_TRUE(text.contains("\"Ne\xEF\xBF\xBDlo\rre\xEF\xBF\xBD[31m\\\tx\n\xEF\xBF\xBDy\"")) << text.constData();
}

// A server written as a path that is no folder, or a folder that cannot be read, is reported as
// exactly that, whether the name went to the embedded engine or, written without "./", to
// Oracle first.
TEST_F(CommandLine, AServerThatIsNoReadableFolderIsReportedAsSuch) {
    QTemporaryDir here;
    // A QTemporaryDir is open to its owner alone, so without this the tool running as nobody could
    // not even enter it, and the messages would differ.
    ASSERT_TRUE(QFile::setPermissions(here.path(), QFile::permissions(here.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther));
    ASSERT_TRUE(QDir(here.path()).mkdir(QStringLiteral("fechada")));
    // No permission bits remain, so the folder exists but cannot be listed.
    ASSERT_TRUE(QFile::setPermissions(here.filePath(QStringLiteral("fechada")), QFileDevice::Permissions()));
    QFile plain(here.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        const char* server;
        QString message;
    };
    const QString asFolder = QStringLiteral("Como pasta de banco de dados embutido: ");
    // The file and the closed folder each appear twice. With "./" the message comes from the
    // embedded engine alone; without it, the reason stands in the part that explains the name as a
    // folder.
    const Case cases[] = {
        {"/dev/null", QStringLiteral("Banco de dados embutido não encontrado: /dev/null não é uma pasta.")},
        {"./arquivo", QStringLiteral("Banco de dados embutido não encontrado: ./arquivo não é uma pasta.")},
        {"./fechada", QStringLiteral("Banco de dados embutido não encontrado: a pasta ./fechada não pode ser lida.")},
        {"arquivo", asFolder + QStringLiteral("%1/arquivo não é uma pasta.").arg(here.path())},
        {"fechada", asFolder + QStringLiteral("a pasta %1/fechada não pode ser lida.").arg(here.path())},
    };
    // The superuser reads every folder: the tool then runs as nobody.
    const bool superuser = geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        QStringList arguments = report(QStringLiteral("rows"), {"--line", "10"});
        arguments[arguments.indexOf(QStringLiteral("--server")) + 1] = QLatin1String(c.server);
        // setpriv changes user and group and drops the supplementary groups, which could otherwise
        // still grant access; the tool then starts with the same arguments in the same folder.
        const ToolRun run =
            superuser ? runProgram(QStringLiteral("setpriv"),
                                   QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", R214_TOOL} + arguments, {},
                                   here.path())
                      : runTool(arguments, {}, here.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

// A CSV file of the listing alone runs no summary: with the chambers' table gone, the chamber
// summary cannot run, and only the export that asks for the summaries fails.
TEST_F(CommandLine, ACsvListingAloneRunsNoSummary) {
    sqlite3* schema = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(database.folder()).filePath(QStringLiteral("VELDA_MAT.sqlite"))).constData(),
                           &schema),
              SQLITE_OK);
    // The result is kept and checked after the close, because a failed ASSERT leaves the function
    // and would leave the connection open.
    const int dropped = sqlite3_exec(schema, "DROP TABLE CAMARA", nullptr, nullptr, nullptr);
    sqlite3_close(schema);
    ASSERT_EQ(dropped, SQLITE_OK);

    QTemporaryDir folder;
    const QString listing = folder.filePath(QStringLiteral("r214.csv"));
    const ToolRun alone = runTool(report(QStringLiteral("export"), {"--line", "10", "--format", "csv", "-o", listing}));
    EXPECT_EQ(alone.exitCode, 0) << alone.err.toStdString();
    // The exact text shows that the listing is complete, with its four carcasses, although a table
    // the summaries need is missing.
    EXPECT_EQ(alone.out, QStringLiteral("4 carcaças gravadas em %1\n").arg(listing));
    EXPECT_TRUE(alone.err.isEmpty()) << alone.err.toStdString();

    const ToolRun withSummaries = runTool(report(
        QStringLiteral("export"),
        {"--line", "10", "--format", "csv", "--summaries", "-o", folder.filePath(QStringLiteral("com resumos.csv"))}));
    EXPECT_EQ(withSummaries.exitCode, 1);
    // The failure must name the missing table, in whatever case the statement spells it, which
    // proves that the summary was really attempted.
    EXPECT_TRUE(withSummaries.err.contains(QStringLiteral("CAMARA"), Qt::CaseInsensitive)) << withSummaries.err.toStdString();
}
