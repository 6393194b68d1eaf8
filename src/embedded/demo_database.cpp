/*
 * Builds the demo database in two passes: the reference tables from the fixed arrays below, then
 * the lots and carcasses of each day. Both passes draw from one random generator, so adding,
 * dropping or moving a draw changes what comes after it. The second pass does not read back what
 * the first wrote; it makes the ids again by the same rules, so the two must change together. The
 * work is done in a partial folder that takes its final name as the last step.
 */
#include "embedded/demo_database.h"

#include "data/error.h"
#include "embedded/suite_database_builder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace r214::embedded {

namespace {

// Deterministic across platforms: only the engine's raw output is used, never a library
// distribution whose algorithm may differ.
class Dice {
public:
    explicit Dice(quint64 seed) : m_engine(seed) {}
    // Gives 0 to n - 1. n must be above zero, as it is the divisor; for the small n used here the
    // bias of the remainder towards low values is negligible.
    int below(int n) { return int(m_engine() % quint64(n)); }
    // The shift keeps the top 53 of 64 bits, which a double holds exactly, so the scaled draw lies
    // in [0, 1): a probability of 0 never comes true and one of 1 always does.
    bool chance(double probability) { return double(m_engine() >> 11) * 0x1.0p-53 < probability; }
    // A draw of 0.5 between 2.0 and 3.5 gives 2.75.
    double between(double low, double high) { return low + (high - low) * (double(m_engine() >> 11) * 0x1.0p-53); }
    // items must not be empty, or below would divide by zero.
    template <typename T>
    const T& pick(const std::vector<T>& items) { return items[size_t(below(int(items.size())))]; }

private:
    std::mt19937_64 m_engine;
};

struct Company {
    int code;
    const char* name;
    const char* brand;  // what the logo shows
    const char* sif;
    const char* city;
    const char* state;
    quint32 logoColour;  // 0: the company has no logo
    QVariant emissionDate;  // PARAMETROS.DATA_EMISSAO_RELATORIO; invalid: no row
};

struct Line {
    int id;
    int company;
    const char* description;
    const char* sif;
    const char* place;
    int active;
    const char* process;
    double share;  // of the day's carcasses; 0 for lines that slaughter nothing
    // insertSlaughter tests this only for zero and writes species 2 with the breeds from 101 on,
    // so another species needs a change there too.
    int species;   // 0: bovine only; otherwise the share of this species id is a fifth
};

// An emission date of 0 is a valid QVariant and gets its row; only the default-built QVariant of
// company 3 leaves the row out.
const Company companies[] = {
    {1, "Frigorífico Vale do Rio Grande S/A", "Vale do Rio Grande", "1940", "Barretos", "SP", 0x1F4E8C, 1},
    {2, "Frigorífico Serra Azul Ltda", "Serra Azul", "2573", "Araguaína", "TO", 0x2E7D32, 0},
    {3, "Carnes Pantanal Ltda", "Pantanal", "3318", "Campo Grande", "MS", 0, QVariant()},
};

// The shares add up to 1 over the three companies (0.40 + 0.25 + 0.20 + 0.15), so carcassesPerDay
// is roughly the total of them together, not the count of one line. A null sif or place is stored
// as a missing value.
const Line lines[] = {
    {1, 1, "Abate Bovinos - Linha 1", "1940", "Barretos - SP", 1, "M", 0.40, 0},
    {2, 1, "Abate Bovinos - Linha 2", nullptr, "Barretos - SP", 1, "M", 0.25, 0},
    {3, 1, "Desossa", "1940", "Barretos - SP", 1, "D", 0.0, 0},
    {4, 1, "Abate Bovinos - Linha Antiga", "1940", nullptr, 0, "M", 0.0, 0},
    {5, 2, "Abate Bovinos e Bubalinos", "2573", nullptr, 1, "M", 0.20, 2},
    {6, 3, "Abate Geral", "3318", "Campo Grande - MS", 1, "M", 0.15, 0},
};

// In this and the next four lists the position gives the id. insertSlaughter draws ids with the
// list lengths written as plain numbers (8, 2, 4 and 5), so a name added here is not used until
// the number there grows too, and a name removed leaves ids that point to no row.
const char* const bovineBreeds[] = {"Nelore", "Angus", "Brahman", "Senepol", "Tabapuã", "Guzerá",
                                    "Cruzamento Industrial", "Hereford"};
const char* const bubalineBreeds[] = {"Murrah", "Mediterrâneo"};
const char* const qualities[] = {"Padrão", "Especial", "Extra", "Industrial"};
const char* const typifications[] = {"Novilho Precoce", "Boi", "Vaca", "Novilha", "Touro"};
const char* const ages[] = {"Dente de Leite", "Dois Dentes", "Quatro Dentes", "Seis Dentes", "Oito Dentes"};

struct Destination {
    int id;
    const char* code;
    const char* description;
    int active;
    const char* type;
    QVariant priority;
};

// Inactive entries and those of type D are written to the table but not drawn for lots or
// carcasses.
const Destination destinations[] = {
    {1, "UE", "União Europeia", 1, "P", 1},        {2, "CHN", "China", 1, "P", 2},
    {3, "EUA", "Estados Unidos", 1, "P", 3},       {4, "CHL", "Chile", 1, "P", QVariant()},
    {5, "HAL", "Países Árabes - Halal", 1, "P", 5}, {6, "RUS", "Rússia", 0, "P", 6},
    {7, "HKG", "Hong Kong", 1, "P", QVariant()},   {8, "MI", "Mercado Interno", 1, "P", 9},
    {9, "LG", "Lista Geral", 1, "P", 8},           {10, "HIL", "Cota Hilton", 0, "P", 4},
    {11, "DEV", "Devolução ao Pecuarista", 1, "D", 10}, {12, "GRX", "Graxaria", 1, "D", QVariant()},
};

// The supplier loop draws from this list and the next two with fixed counts, 16, 16 and 15. A
// shorter list would be read past its end; the tail of a longer one would go unused.
const char* const firstNames[] = {"João", "José", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro", "Lucas",
                                  "Luiz", "Marcos", "Maria", "Ana", "Helena", "Sebastião", "Geraldo", "Rita"};
const char* const surnames[] = {"da Silva", "dos Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira",
                                "Alves", "Pereira", "Lima", "Gomes", "Ribeiro", "Carvalho", "Martins",
                                "Rocha", "Barbosa", "Moreira"};
const char* const farmNames[] = {"Santa Maria", "Boa Vista", "São José", "Três Irmãos", "Bela Vista",
                                 "Santa Rita", "Água Limpa", "Recanto", "Primavera", "Santo Antônio",
                                 "Esperança", "Ouro Verde", "Pontal", "Barreiro", "Cachoeira"};

// A null pointer becomes an invalid QVariant, the mark used here for a column without a value.
QVariant text(const char* value) { return value ? QVariant(QString::fromUtf8(value)) : QVariant(); }

// No column names are given, so values needs one entry for each column of the table, in the
// table's own order. The statement is prepared anew for each row, which suits the small reference
// tables; insertSlaughter keeps its statements instead.
void insertRow(SqliteConnection& db, const QString& table, const QVariantList& values) {
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    SqliteStatement insert(db, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(u',')));
    // SQL parameters count from 1, the list from 0.
    for (int i = 0; i < values.size(); ++i) insert.bind(i + 1, values[i]);
    insert.run();
}

template <size_t N>
void insertDescriptions(SqliteConnection& db, const QString& table, const char* const (&names)[N], int firstId = 1) {
    // Ids follow the array without gaps: from 101 on, two names get 101 and 102.
    for (size_t i = 0; i < N; ++i) insertRow(db, table, {firstId + int(i), text(names[i])});
}

// Fills the tables whose ids insertSlaughter uses. It takes three draws for each supplier, so
// another number of suppliers also shifts the draws of the slaughter data.
void insertReferenceData(SuiteDatabaseBuilder& builder, Dice& dice, int suppliers) {
    SqliteConnection& db = builder.connection();
    for (const Company& company : companies) {
        const QVariant logo = company.logoColour
                                  ? QVariant(demoLogoBitmap(QString::fromUtf8(company.brand), company.logoColour))
                                  : QVariant();
        insertRow(db, QStringLiteral("VELDA_FIS.EMPRESA"),
                  {company.code, text(company.name), text(company.sif), text(company.city), text(company.state), logo});
        if (company.emissionDate.isValid())
            insertRow(db, QStringLiteral("VELDA_PEC.PARAMETROS"), {company.code, company.emissionDate});
    }
    for (const Line& line : lines)
        insertRow(db, QStringLiteral("VELDA_PCP.LINHA_PRODUCAO"),
                  {line.id, line.company, text(line.description), text(line.sif), text(line.place), line.active,
                   text(line.process)});
    insertRow(db, QStringLiteral("VELDA_PEC.ESPECIE_GADO"), {1, QStringLiteral("Bovino")});
    insertRow(db, QStringLiteral("VELDA_PEC.ESPECIE_GADO"), {2, QStringLiteral("Bubalino")});
    insertDescriptions(db, QStringLiteral("VELDA_PEC.RACA"), bovineBreeds);
    // Both species share this table; starting at 101 leaves room for more bovine breeds below.
    insertDescriptions(db, QStringLiteral("VELDA_PEC.RACA"), bubalineBreeds, 101);
    insertDescriptions(db, QStringLiteral("VELDA_PEC.QUALIDADE_CARCACA"), qualities);
    insertDescriptions(db, QStringLiteral("VELDA_PEC.TIPIFICACAO_CARCACA"), typifications);
    insertDescriptions(db, QStringLiteral("VELDA_PEC.IDADE"), ages);
    for (const Destination& d : destinations)
        insertRow(db, QStringLiteral("VELDA_PEC.DESTINO_ABATE"),
                  {d.id, text(d.code), text(d.description), d.active, text(d.type), d.priority});
    // Rail 2 of chamber 3 gets address 32. An eleventh rail would clash with the next chamber, as
    // 1 * 10 + 11 is also rail 1 of chamber 2.
    for (int chamber = 1; chamber <= 6; ++chamber) {
        insertRow(db, QStringLiteral("VELDA_MAT.CAMARA"),
                  {chamber, QStringLiteral("Câmara %1").arg(chamber, 2, 10, QLatin1Char('0'))});
        for (int rail = 1; rail <= 4; ++rail)
            insertRow(db, QStringLiteral("VELDA_MAT.ENDERECO_ALMOXARIFADO"),
                      {chamber * 10 + rail, chamber, QStringLiteral("Trilho %1").arg(rail)});
    }
    // An address not assigned to any chamber.
    insertRow(db, QStringLiteral("VELDA_MAT.ENDERECO_ALMOXARIFADO"), {99, QVariant(), QStringLiteral("Corredor")});
    // Supplier n owns farm n: both rows take the same id, which is why an order can bind one
    // number for the two.
    for (int supplier = 1; supplier <= suppliers; ++supplier) {
        const QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(firstNames[dice.below(16)]),
                                                          QString::fromUtf8(surnames[dice.below(16)]));
        insertRow(db, QStringLiteral("VELDA_PEC.PECUARISTA"), {supplier, name.toUpper()});
        insertRow(db, QStringLiteral("VELDA_PEC.PROPRIEDADE_RURAL"),
                  {supplier, supplier, QStringLiteral("FAZENDA %1").arg(QString::fromUtf8(farmNames[dice.below(15)]).toUpper())});
    }
}

// Gives 1, 2, 3, 4, 5, 7, 8 and 9. At least one entry must stay active with type P, because pick
// needs a list that is not empty.
std::vector<int> activeExportDestinations() {
    std::vector<int> ids;
    for (const Destination& d : destinations)
        if (d.active && QLatin1String(d.type) == u"P") ids.push_back(d.id);
    return ids;
}

// The lots and carcasses of every day, with prepared statements: a million carcasses must be
// written in well under a minute.
void insertSlaughter(SuiteDatabaseBuilder& builder, Dice& dice, const DemoOptions& options, int suppliers) {
    SqliteConnection& db = builder.connection();
    // These four statements are prepared once and run again for each row. Each run binds every
    // parameter anew, the missing values included, so nothing is left over from the row before.
    SqliteStatement order(db, QStringLiteral("INSERT INTO VELDA_PEC.ORDEM_COMPRA_GADO VALUES (?,?,?,?,?)"));
    SqliteStatement lot(db, QStringLiteral("INSERT INTO VELDA_PEC.LOTE_ABATE VALUES (?,?,?,?,?)"));
    SqliteStatement weighing(db, QStringLiteral("INSERT INTO VELDA_PEC.CARCACA_PESAGEM VALUES (?,?,?,?,?,?,?,?,?)"));
    SqliteStatement registration(db, QStringLiteral("INSERT INTO VELDA_PEC.REGISTRO_ABATE VALUES (?,?,?,?,?,?,?)"));
    const std::vector<int> exportDestinations = activeExportDestinations();
    // Repeats the address ids of insertReferenceData: 6 chambers of 4 rails and the corridor, 25
    // entries.
    std::vector<int> addresses;
    for (int chamber = 1; chamber <= 6; ++chamber)
        for (int rail = 1; rail <= 4; ++rail) addresses.push_back(chamber * 10 + rail);
    addresses.push_back(99);

    // Both counters run on across lines and days, so their ids are unique in the whole database.
    qint64 lotId = 0;
    qint64 carcassId = 0;
    // Oldest day first, so ids grow with the date: 30 days run from lastDay - 29 up to lastDay
    // itself.
    for (int dayIndex = options.days - 1; dayIndex >= 0; --dayIndex) {
        const QDate day = options.lastDay.addDays(-dayIndex);
        const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
        // Lots and registrations carry the day at midnight; only a weighing has a time of day.
        const QString midnight = dayText + QStringLiteral(" 00:00:00");
        std::map<int, int> lotSequenceByCompany;
        for (const Line& line : lines) {
            // Left before the draw below, so a line without slaughter does not disturb the random
            // sequence.
            if (line.share <= 0) continue;
            // 1500 carcasses a day and a share of 0.40 give roughly 540 to 660; the fraction is
            // cut off.
            const int carcasses = int(options.carcassesPerDay * line.share * dice.between(0.9, 1.1));
            // Spreads the carcasses over twelve hours: 600 of them come 72 seconds apart.
            const double secondsApart = carcasses > 0 ? 12.0 * 3600.0 / carcasses : 0;
            // Zero opens a new lot at the first carcass, so no lot spans two lines or two days.
            int remainingInLot = 0;
            for (int sequence = 1; sequence <= carcasses; ++sequence) {
                if (remainingInLot == 0) {
                    ++lotId;
                    const int supplier = 1 + dice.below(suppliers);
                    // Order and lot share one id, and the order is written first because the lot
                    // refers to it.
                    order.bind(1, lotId);
                    order.bind(2, line.id);
                    order.bind(3, line.company);
                    order.bind(4, supplier);
                    order.bind(5, supplier);
                    order.run();
                    lot.bind(1, lotId);
                    lot.bind(2, ++lotSequenceByCompany[line.company]);
                    lot.bind(3, midnight);
                    lot.bind(4, lotId);
                    lot.bind(5, dice.pick(exportDestinations));
                    lot.run();
                    // A lot is meant for 30 to 99 carcasses; the last one of a line may stay
                    // smaller when the day's count runs out.
                    remainingInLot = 30 + dice.below(70);
                }
                --remainingInLot;
                ++carcassId;
                // The && spares bovine lines the draw, so giving a line a second species changes
                // the data that follows it.
                const bool bubaline = line.species != 0 && dice.chance(0.2);
                // The day starts at 6:00. At 72 seconds apart the first carcass has 21672 seconds,
                // which is 06:01:12, and the last comes at about 18:00.
                const int seconds = 6 * 3600 + int(sequence * secondsApart);
                const QString time = QStringLiteral(" %1:%2:%3")
                                         .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                         .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                         .arg(seconds % 60, 2, 10, QLatin1Char('0'));
                // Middle of the range for the two weights below, each drawn separately: 103 to 153
                // for bovine, 125 to 175 for bubaline.
                const double half = bubaline ? 150.0 : 128.0;
                weighing.bind(1, carcassId);
                weighing.bind(2, dayText + time);
                // Rounds to one decimal: 2.437 becomes 24.37, then 24, then 2.4.
                weighing.bind(3, std::round(dice.between(2.0, 3.5) * 10) / 10);
                weighing.bind(4, std::round(dice.between(half - 25, half + 25) * 10) / 10);
                // About one carcass in a hundred lacks this weight; then only the chance is drawn
                // and no weight.
                weighing.bind(5, dice.chance(0.01) ? QVariant() : QVariant(std::round(dice.between(half - 25, half + 25) * 10) / 10));
                weighing.bind(6, bubaline ? 2 : 1);
                weighing.bind(7, 1 + dice.below(4));
                weighing.bind(8, 1 + dice.below(5));
                // A missing address differs from address 99, which exists but has no chamber;
                // queries meet both cases.
                weighing.bind(9, dice.chance(0.02) ? QVariant() : QVariant(addresses[size_t(dice.below(int(addresses.size())))]));
                weighing.run();
                // sequence starts again for each line and day; carcassId is what ties this row to
                // its weighing.
                registration.bind(1, sequence);
                registration.bind(2, midnight);
                registration.bind(3, lotId);
                registration.bind(4, carcassId);
                registration.bind(5, 1 + dice.below(5));
                // The breed must agree with the species bound in the weighing: 101 or 102 for
                // bubaline, 1 to 8 for bovine.
                registration.bind(6, dice.chance(0.03) ? QVariant() : QVariant(bubaline ? 101 + dice.below(2) : 1 + dice.below(8)));
                // About four carcasses in a hundred get a destination of their own, which may
                // happen to equal that of the lot.
                registration.bind(7, dice.chance(0.04) ? QVariant(dice.pick(exportDestinations)) : QVariant());
                registration.run();
            }
        }
    }
}

}  // namespace

void createDemoDatabase(const QString& folder, const DemoOptions& options, const QString& rolePassword) {
    // Zero carcasses are allowed and give a database with reference data but no lots.
    if (options.days < 1 || options.carcassesPerDay < 0)
        throw data::Error::userInput(
            QStringLiteral("O banco de dados de demonstração precisa de ao menos um dia e de um número não negativo de carcaças."));
    if (QFileInfo::exists(folder)) throw data::Error::file(QStringLiteral("%1 já existe.").arg(folder));
    const QString partial = folder + QStringLiteral(".partial");
    // Clears what an interrupted run may have left. The partial folder is named after the target
    // and stands beside it, so the final rename need not cross file systems.
    QDir(partial).removeRecursively();
    try {
        Dice dice(options.seed);
        constexpr int suppliers = 40;
        // Declared inside the try block, so the builder is destroyed before the folder is removed
        // or renamed; open database files could block either on Windows.
        SuiteDatabaseBuilder builder(partial);
        insertReferenceData(builder, dice, suppliers);
        insertSlaughter(builder, dice, options, suppliers);
        builder.addRole(QStringLiteral("VELDA_USER"), rolePassword);
        builder.addUser(QLatin1String(demoUser), QLatin1String(demoPassword));
        builder.grantRole(QLatin1String(demoUser), QStringLiteral("VELDA_USER"));
        builder.permitCompany(QLatin1String(demoUser), 1);
        builder.permitCompany(QLatin1String(demoUser), 2);
        // Comes last, after the user and the role are written as well.
        builder.commit();
    } catch (...) {
        QDir(partial).removeRecursively();
        throw;
    }
    // rename reports failure by its result and throws nothing, so the catch above does not cover
    // it and the clean-up is repeated here.
    if (!QDir().rename(partial, folder)) {
        QDir(partial).removeRecursively();
        throw data::Error::file(QStringLiteral("Não foi possível mover o banco de dados de demonstração para %1.").arg(folder));
    }
}

}  // namespace r214::embedded
