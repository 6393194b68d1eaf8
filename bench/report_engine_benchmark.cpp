// A synthetic listing shaped like the carcass report (nine text cells and ten rules a row, about
// 43 rows a page, header and footer) at 10,000 and 100,000 rows. For each size, in one run:
// the time to the first page's draw list, the time to write the whole PDF through the engine's
// PDF device, the peak memory at that point, and the time Qt's PDF writer takes for the very
// same draw lists, with the ratio of the two.
//
//   build/report_engine_benchmark [OUTPUT_FOLDER]

#include "report/data_pipeline.h"
#include "report/devices.h"
#include "report/display_format.h"
#include "report/fonts.h"
#include "report/page_generator.h"
#include "listing_geometry.h"
#include "measure.h"
#include "qt_pdf_replay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

using namespace r214::report;

namespace {

const char* const fields[] = {"SEQ", "ESPECIE", "RACA", "QUALIDADE", "TIPIFICACAO", "IDADE", "HORA", "HAB", "PESO"};

QVariant cell(int row, int column) {
    switch (column) {
    case 0: return row + 1;
    case 1: return row % 5 ? QStringLiteral("Bovino") : QStringLiteral("Bubalino");
    case 2: return QStringLiteral("Raça %1").arg(row % 9);
    case 3: return QStringLiteral("Qualidade %1").arg(row % 4);
    case 4: return QStringLiteral("Tipificação %1").arg(row % 5);
    case 5: return QStringLiteral("%1 Dentes").arg(2 * (row % 4));
    case 6: return QStringLiteral("%1:%2:00").arg(6 + row / 3600 % 12, 2, 10, QLatin1Char('0')).arg(row / 60 % 60, 2, 10, QLatin1Char('0'));
    case 7: return row % 3 ? QStringLiteral("UE") : QStringLiteral("CHN");
    default: return 200.0 + row % 97 * 1.25;
    }
}

// Rows made on the fly, so the data costs no memory.
class SyntheticPipeline : public DataPipeline {
public:
    explicit SyntheticPipeline(int rows) : m_rows(rows) {}
    void first() override { m_current = 0; }
    void next() override { ++m_current; }
    bool eof() const override { return m_current >= m_rows; }
    int recordCount() const override { return m_rows; }
    const QVariant& value(const QString& field) const override {
        m_value = QVariant();
        for (int column = 0; column < 9; ++column)
            if (field == QLatin1String(fields[column])) m_value = cell(std::min(m_current, m_rows - 1), column);
        return m_value;
    }

private:
    int m_rows;
    int m_current = 0;
    mutable QVariant m_value;  // the value asked for last
};

void buildListing(Report& report) {
    const FontSpec small{.pointSize = 7};
    report.header.height = 41275;
    report.header.add(Label{.name = "title", .caption = "Caracteríticas do Abate", .box = {225690, 11906, 57150, 5821},
                            .font = {.pointSize = 14, .bold = true}, .alignment = Qt::AlignRight});
    report.header.add(Shape{.name = "strip", .box = {0, 36248, 284163, 5026}, .fill = QColor(0xF0, 0xF0, 0xF0)});
    report.detail.height = 3175;
    for (int column = 0; column < 9; ++column)
        report.detail.add(DataField{.name = fields[column], .field = fields[column],
                                    .box = {listingColumnLefts[column], 265, listingColumnWidths[column], 2910}, .font = small,
                                    .alignment = column == 8 || column == 0 ? Qt::AlignRight : Qt::AlignLeft,
                                    .displayFormat = column == 8 ? "#,##0.00" : ""});
    for (int x : listingRuleXs) report.detail.add(Line{.name = "rule", .box = {x, 0, 0, 3175}, .edge = LineEdge::Left});
    report.footer.height = 6879;
    report.footer.add(Line{.name = "footerRule", .box = {0, 0, 284163, 1058}});
    report.footer.add(SystemValue{.name = "page", .box = {273580, 265, 8202, 4233}, .alignment = Qt::AlignRight});
}


}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    for (int rows : {10000, 100000}) {
        SyntheticPipeline pipeline(rows);
        Report report;
        report.pipeline = &pipeline;
        buildListing(report);

        auto start = Clock::now();
        {
            PageGenerator generator(report);
            Page page;
            generator.next(page);
        }
        const double firstPage = millisecondsSince(start);

        start = Clock::now();
        const int pages = writePdf(report, QDir(folder).filePath(QStringLiteral("engine-%1.pdf").arg(rows)));
        const double engine = millisecondsSince(start);
        const long peak = peakMemoryKilobytes();

        start = Clock::now();
        const int qtPages = writeWithQtPdfWriter(report, QDir(folder).filePath(QStringLiteral("qt-%1.pdf").arg(rows)));
        const double qt = millisecondsSince(start);

        std::printf("%d rows, %d pages (Qt's writer: %d pages)\n", rows, pages, qtPages);
        std::printf("  first page draw list : %8.2f ms (goal < 20 ms)\n", firstPage);
        std::printf("  PDF device           : %8.0f ms\n", engine);
        std::printf("  peak memory so far   : %8.1f MB (goal < 60 MB)\n", peak / 1024.0);
        std::printf("  Qt's PDF writer      : %8.0f ms, same draw lists\n", qt);
        std::printf("  Qt's writer / device : %8.1f (goal >= 10)\n", qt / engine);
    }
    return 0;
}
