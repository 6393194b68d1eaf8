/*
 * Holds the tool's options and commands as two tables and builds the help and usage texts from
 * them. A command names its options by their text, and findOption turns each name into its row
 * when a help line is written. The argument reader uses the same rows to tell flags from options
 * with a value, so a change to a row alters both parsing and help. Rows are handed out by pointer
 * or reference into tables that live as long as the program.
 */
#include "command_table.h"

#include "commands.h"

namespace r214::cli {

namespace {

// The table is built on the first call. Each row gives name, value word, help and, where needed,
// the repeatable mark; an empty value word makes the option a flag that consumes no further word.
const QList<Option>& options() {
    static const QList<Option> table = {
        {"--help", "", "mostra a ajuda do comando"},
        {"--verbose", "", "mostra também os diagnósticos do Qt"},
        {"--server", "SERVIDOR", "pasta de um banco embutido, ou identificador de conexão Oracle"},
        {"--user", "USUÁRIO", "usuário do banco"},
        {"--password-file", "ARQUIVO", "lê a senha da primeira linha do ARQUIVO"},
        {"--password", "SENHA",
         "a senha na própria linha de comando, para a demonstração: qualquer usuário da máquina a lê na lista de "
         "processos (ps); prefira R214_PASSWORD, --password-file ou a pergunta sem eco no terminal"},
        {"--company", "N", "empresa ativa da sessão; sem ela, rows, pdf e export usam a empresa da linha"},
        {"--line", "ID", "linha de produção (ativa, de uma empresa permitida ao usuário)"},
        {"--date", "AAAA-MM-DD", "data do abate"},
        {"--lot", "SEQ", "sequência do lote de abate; sem ela, todos os lotes"},
        {"--dest", "CÓDIGO", "sigla de um destino, ou várias separadas por vírgulas, ponto e vírgula ou espaços; a opção pode "
                            "ser repetida", true},
        {"-o", "ARQUIVO", "o arquivo a gravar: o PDF (pdf) ou a planilha (export)"},
        {"--png", "PASTA", "grava uma imagem PNG de cada página, a 80 dpi, na PASTA"},
        {"--format", "xlsx|csv", "formato da planilha"},
        {"--summaries", "", "com --format csv, grava também cada resumo ao lado do ARQUIVO (\"ARQUIVO - Espécie.csv\", ...)"},
        {"--days", "N", "dias de abate, terminando hoje (padrão 30)"},
        {"--carcasses-per-day", "M", "carcaças por dia (padrão 1500)"},
        {"--seed", "S", "semente: a mesma semente dá a mesma planta"},
        {"--modeless", "", "abre a janela sem modo e espera que a última janela se feche"},
    };
    return table;
}

// Shared by several rows of commands(). They are objects of namespace scope, so commands() must
// not be called while another file's globals are still being initialised, when these lists may not
// exist yet.
const QStringList sessionOptions = {"--server", "--user", "--password-file", "--password", "--company"};
const QStringList reportOptions = {"--line", "--date", "--lot", "--dest"};

}  // namespace

// These are kept out of each command's own list; the argument reader accepts them beside it, and
// commandHelp appends them.
QStringList generalOptions() { return {QStringLiteral("--help"), QStringLiteral("--verbose")}; }

const QList<Command>& commands() {
    // The examples run as they stand on the demo database, whose latest day is the day it was made.
    static const QString demoServer = demoServerExample();
    // Each row follows the field order of Command: name, operands, summary, options, required,
    // examples, function. Every required name must also be in the options list, because usageLine
    // compares the sizes of the two. The table must stay static, as Arguments keeps a reference to
    // its row.
    static const QList<Command> table = {
        {"demo", "",
         "cria o banco de demonstração quando ausente; abre a janela R214 nele ou, sem tela, grava em PDF o "
         "relatório do último dia da primeira linha",
         {},
         {},
         {"r214 demo"},
         runDemo},
        {"demo-db", "PASTA", "cria um banco de demonstração numa pasta nova",
         {"--days", "--carcasses-per-day", "--seed"},
         {},
         {"r214 demo-db /tmp/planta --days 7 --carcasses-per-day 200"},
         runDemoDb},
        {"open", "", "carrega a biblioteca R214 como o programa hospedeiro e abre a sua janela",
         sessionOptions + QStringList{"--modeless"},
         {"--server", "--user"},
         {"R214_PASSWORD=demo r214 open --server " + demoServer + " --user DEMO --company 1"},
         runOpen},
        {"rows", "", "imprime as carcaças e os sete resumos do relatório como texto separado por tabulações",
         sessionOptions + reportOptions,
         {"--server", "--user", "--line", "--date"},
         {"R214_PASSWORD=demo r214 rows --server " + demoServer + " --user DEMO --line 1 --date $(date +%F) --dest UE"},
         runRows},
        {"pdf", "", "grava o relatório R214 em PDF e/ou em imagens das páginas",
         sessionOptions + reportOptions + QStringList{"-o", "--png"},
         {"--server", "--user", "--line", "--date"},
         {"R214_PASSWORD=demo r214 pdf --server " + demoServer + " --user DEMO --line 1 --date $(date +%F) -o r214.pdf"},
         runPdf},
        {"export", "",
         "grava as carcaças e os resumos do relatório como planilha: XLSX, ou CSV com a listagem e, com "
         "--summaries, cada resumo ao lado",
         sessionOptions + reportOptions + QStringList{"--format", "-o", "--summaries"},
         {"--server", "--user", "--line", "--date", "--format", "-o"},
         {"R214_PASSWORD=demo r214 export --server " + demoServer +
          " --user DEMO --line 1 --date $(date +%F) --format xlsx -o r214.xlsx"},
         runExport},
    };
    return table;
}

// Gives null for an unknown name, which the caller has to test. The match is exact, with no
// abbreviations and with case respected.
const Command* findCommand(const QString& name) {
    for (const Command& command : commands())
        if (command.name == name) return &command;
    return nullptr;
}

// Searches the options of all commands, so a hit does not mean that a given command accepts the
// option.
const Option* findOption(const QString& name) {
    for (const Option& option : options())
        if (option.name == name) return &option;
    return nullptr;
}

namespace {

QString optionWithValue(const Option& option) {
    return option.value.isEmpty() ? option.name : option.name + u' ' + option.value;
}

// One help entry: the name in a column of `column` characters, the text after it, wrapped to
// 100 characters and indented under itself.
QString entry(const QString& name, const QString& help, int column) {
    // The negative width pads the name on the right, and a longer name is not cut. Two spaces
    // before and one after make a normal prefix column + 3 wide, 27 for a column of 24.
    QString text = QStringLiteral("  %1 ").arg(name, -column);
    int width = int(text.size());
    // A name too long for its column keeps a line to itself and the help starts on the next one.
    // With column 24, a name of 30 characters gives a width of 33, above 27.
    if (width > column + 3) {
        text += QStringLiteral("\n") + QString(column + 3, u' ');
        width = column + 3;
    }
    bool firstWord = true;
    for (const QString& word : help.split(u' ')) {
        // The 1 is the space before the word: at width 95 a word of 4 characters ends exactly at
        // 100 and stays, while one of 5 moves down. The first word is never wrapped, which avoids
        // an empty line under the name.
        if (!firstWord && width + 1 + word.size() > 100) {
            text += QStringLiteral("\n") + QString(column + 3, u' ');
            width = column + 3;
        } else if (!firstWord) {
            text += u' ';
            ++width;
        }
        text += word;
        width += int(word.size());
        firstWord = false;
    }
    return text + u'\n';
}

// Every name passed in must have a row in options(), because the pointer from findOption is
// dereferenced without a test. A new option therefore needs its row before a command lists it.
QString optionLines(const QStringList& names) {
    QString text;
    for (const QString& name : names) {
        const Option& option = *findOption(name);
        text += entry(optionWithValue(option), option.help, 24);
    }
    return text;
}

// Plain UTF-8 bytes, so users must convert them with fromUtf8 to keep the accents.
const char* const exitCodes = "Códigos de saída: 0 concluído, 1 falha, 2 uso incorreto.\n";

const char* const passwords =
    "A senha vem de --password-file ARQUIVO, da variável R214_PASSWORD ou, num terminal, de uma pergunta sem eco.\n"
    "--password SENHA também funciona, para a demonstração, mas qualquer usuário da máquina a vê na lista de\n"
    "processos.\n";

}  // namespace

// For pdf this gives "Uso: r214 pdf --server SERVIDOR --user USUÁRIO --line ID --date AAAA-MM-DD
// [opções]".
QString usageLine(const Command& command) {
    QStringList words{QStringLiteral("r214"), command.name};
    if (!command.operands.isEmpty()) words << command.operands;
    for (const QString& name : command.required) words << optionWithValue(*findOption(name));
    // The sizes alone show whether anything optional is left: demo-db has 3 options and none
    // required, so it gets the mark, while demo has none and does not.
    if (command.options.size() > command.required.size()) words << QStringLiteral("[opções]");
    return QStringLiteral("Uso: ") + words.join(u' ') + u'\n';
}

QString commandHelp(const Command& command) {
    QString summary = command.summary;
    // Works on a copy, since toolHelp lists the same summary in lower case. The summary must not
    // be empty, and its row leaves out the final period, which is added here.
    summary[0] = summary[0].toUpper();
    QString text = usageLine(command) + u'\n' + summary + QStringLiteral(".\n\nOpções:\n");
    text += optionLines(command.options + generalOptions());
    // Only commands that open a session with a password take this option, so demo and demo-db go
    // without the paragraph.
    if (command.options.contains(QStringLiteral("--password"))) text += u'\n' + QString::fromUtf8(passwords);
    text += QStringLiteral("\nExemplo:\n");
    for (const QString& example : command.examples) text += QStringLiteral("  ") + example + u'\n';
    return text + u'\n' + QString::fromUtf8(exitCodes);
}

QString toolHelp() {
    // The first line is also the man page's name line.
    QString text = QStringLiteral("r214 — relatório R214 - Rastreabilidade Características do Abate\n\n"
                                  "Uso: r214 COMANDO [opções]\n       r214 COMANDO --help\n\nComandos:\n");
    // The column of 8 holds the longest command name, demo-db, with 7 characters.
    for (const Command& command : commands())
        text += entry(command.name, command.summary, 8);
    text += QStringLiteral("\nOpções de todos os comandos:\n") + optionLines(generalOptions());
    // --version has no row in options(), so its entry is written by hand; after a command name it
    // is refused as unknown.
    text += entry(QStringLiteral("--version"), QStringLiteral("mostra a versão"), 24);
    text += QStringLiteral("\nExemplos:\n");
    // Each command needs at least one example, because first() requires a list that is not empty.
    for (const Command& command : commands()) text += QStringLiteral("  ") + command.examples.first() + u'\n';
    text += u'\n' + QString::fromUtf8(passwords) + u'\n' + QString::fromUtf8(exitCodes);
    return text;
}

}  // namespace r214::cli
