/*
 * Builds the fixed layout of the R214 report as bands of labels, data fields, shapes and rules,
 * each placed by measures given in millimetres. buildReportRelatorio hands each band of the
 * caller's report to one builder function, which sets the band's size and adds its elements. Small
 * helpers turn a name, a place and a font into an element, so the builders read as tables of
 * positions. The layout holds no data: fields name a column, and a pipeline supplies the values
 * when the report runs. The summary page nests sub-reports, each with a pipeline, title, rows and
 * totals of its own.
 */
#include "reports/report_template.h"

#include <cmath>

namespace r214::reports {

using namespace report;

namespace {

// The template's measures are millimetres with three decimals.
int um(double millimetres) { return int(std::lround(millimetres * 1000)); }
// Each measure is rounded by itself to whole thousandths, so 48.948 becomes 48948. Rounding rather
// than truncating matters because a product such as 284.163 * 1000 may fall just under the whole
// number in binary.
Box box(double left, double top, double width, double height) { return {um(left), um(top), um(width), um(height)}; }

const QColor buttonFace(0xF0, 0xF0, 0xF0);  // the light three-dimensional face colour
const QColor silver(0xC0, 0xC0, 0xC0);
// The full-width frames and rules take their width from here. The detail grid doesn't: its last
// rule stands at the literal 283.898, which is 284.163 - 0.265, so a new width has to be carried
// over there by hand.
constexpr double printableWidth = 284.163;

FontSpec arial(double size, bool bold = false, bool italic = false) {
    return {.family = QStringLiteral("Arial"), .pointSize = size, .bold = bold, .italic = italic};
}

const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;

// The name goes through QLatin1String and must stay ASCII. The caption is a QString because
// captions hold accents, and QLatin1String would turn the two UTF-8 bytes of "é" into two
// characters.
Label label(const char* name, const QString& caption, Box at, FontSpec font, Qt::Alignment alignment, bool autoSize = true) {
    return {.name = QLatin1String(name), .caption = caption, .box = at, .font = std::move(font),
            .alignment = alignment, .autoSize = autoSize};
}

// Leaves the pipeline unset. buildHeader and buildFooter assign it through the reference that add
// returns, while the grid's fields go without and follow the report's own carcass rows. An empty
// format means the value has no display mask.
DataField field(const char* name, const char* column, Box at, FontSpec font, Qt::Alignment alignment,
                const char* format = "") {
    return {.name = QLatin1String(name), .field = QLatin1String(column), .box = at, .font = std::move(font),
            .alignment = alignment, .displayFormat = QLatin1String(format)};
}

// The edge says which side of the box carries the line, so the same box gives different positions:
// one at 11.906 that is 0.265 wide has its Left line at 11.906 and its Right line at 12.171.
Line rule(const QString& name, Box at, LineEdge edge) { return {.name = name, .box = at, .edge = edge}; }

// The header's data fields and the footer's user read the run's header values, so that a day
// without carcasses still states its line, date, lot and inspection service.
void buildHeader(Band& header, DataPipeline* values) {
    header.name = QStringLiteral("ppHeaderBand1");
    // The lowest elements end exactly here: ppLine13 at 41.002 + 0.273 and ppLine14 at 36.248 +
    // 5.027 both come to 41.275. Moving the column titles down means raising this height too.
    header.height = um(41.275);
    header.add(Image{.name = QStringLiteral("ppImage1"), .box = box(0, 1.058, 48.948, 16.669)});
    header.add(label("ppLabel2", QStringLiteral("Caracteríticas do Abate"), box(225.690, 11.906, 57.150, 5.821),
                     arial(14, true), right));
    // The filled frame is added ahead of the texts that stand on it. Keep that order, since a
    // white fill drawn after them would cover them.
    header.add(Shape{.name = QStringLiteral("ppShape30"), .box = box(0, 18.519, printableWidth, 17.463),
                     .fill = QColor(Qt::white), .outline = QColor(Qt::black)});
    // The parameter captions share one right edge, 34.396 (9.525 + 24.871 here, 11.906 + 22.490
    // for the date), and their values start at 35.190. Changing a caption's left means changing
    // its width by the same amount.
    header.add(label("ppLabel1", QStringLiteral("Linha Produção:"), box(9.525, 19.579, 24.871, 3.440), arial(8, true),
                     right, false));
    header.add(field("ppDBText1", "DESCRICAO_LINHA_PRODUCAO", box(35.190, 19.315, 124.354, 3.704), arial(8), left)).pipeline = values;
    header.add(label("ppLabel12", QStringLiteral("Data do Abate:"), box(11.906, 23.813, 22.490, 3.440), arial(8, true), right));
    header.add(field("ppDBText9", "P_DATA_ABATE", box(35.190, 23.813, 34.660, 3.440), arial(8), left, "dd/mm/yyyy")).pipeline = values;
    header.add(label("ppLabel16", QStringLiteral("Lote:"), box(24.871, 27.781, 9.525, 3.440), arial(8, true), right, false));
    header.add(field("ppDBText5", "FILTROLOTE", box(35.190, 27.781, 34.660, 3.440), arial(8), left)).pipeline = values;
    header.add(label("ppLabel25", QStringLiteral("Habilitação:"), box(18.309, 31.750, 16.087, 3.387), arial(8, true), right));
    header.add(label("ppLblProcedencia", QStringLiteral("LblProcedencia"), box(35.190, 31.750, 140.229, 3.175), arial(8),
                     left));
    // The reference is used up before the next add, so nothing here depends on it staying valid
    // once the band takes further elements.
    DataField& sif = header.add(field("ppDBText21", "SIF", box(189.971, 30.956, 80.698, 3.704), arial(8, false, true), right));
    sif.autoSize = true;
    sif.pipeline = values;
    header.add(Shape{.name = QStringLiteral("ppShape7"), .box = box(273.577, 29.105, 10.056, 6.615), .fill = silver});
    header.add(label("ppLabel10", QStringLiteral("R214"), box(273.580, 30.428, 9.260, 4.762), arial(11, true), right));

    header.add(Shape{.name = QStringLiteral("ppShape1"), .box = box(0, 36.248, printableWidth, 5.026), .fill = buttonFace});
    struct Title {
        const char* name;
        const char* caption;
        Qt::Alignment alignment;
        double left, width, height;
        bool italic;
    };
    // Element names don't follow the captions: ppLblRaca reads "Idade", ppLblHabilitacao reads
    // "Hora" and ppLblMotivo reads "Peso". Go by the caption when looking for a column. The order
    // matches the columns table in buildDetail, and the two have to be changed together.
    const Title titles[] = {
        {"ppLabel6", "Seq.", right, 3.704, 6.615, 3.704, false},
        {"ppLabel7", "Espécie", centred, 13.495, 39.175, 3.969, false},
        {"ppLabel8", "Raça", centred, 56.095, 38.372, 3.969, true},
        {"ppLabel15", "Qualidade", centred, 96.579, 39.433, 3.969, false},
        {"ppLabel19", "Tipificação", centred, 138.645, 38.118, 3.704, false},
        {"ppLblRaca", "Idade", centred, 179.924, 38.099, 3.704, false},
        {"ppLblHabilitacao", "Hora", centred, 220.932, 11.090, 3.704, false},
        {"ppLabel3", "Habilitação", centred, 235.220, 21.959, 3.704, false},
        {"ppLblMotivo", "Peso", centred, 260.091, 22.754, 3.704, false},
    };
    for (const Title& title : titles)
        header.add(label(title.name, QString::fromUtf8(title.caption), box(title.left, 36.510, title.width, title.height),
                         arial(9, true, title.italic), title.alignment));

    header.add(rule(QStringLiteral("ppLine13"), box(0, 41.002, printableWidth, 0.273), LineEdge::Top));
    // Left edges of the nine title cells. The loop bound is written out as 9 and must follow the
    // array's length; names run from ppLine140 to ppLine148. The right side of the last cell is
    // closed separately by ppLine14.
    const double columnRules[] = {0, 11.909, 54.242, 95.516, 136.795, 178.070, 219.345, 233.104, 258.502};
    for (int i = 0; i < 9; ++i)
        header.add(rule(QStringLiteral("ppLine%1").arg(140 + i), box(columnRules[i], i == 0 ? 35.970 : 35.983, 0.265, 5.029),
                        LineEdge::Left));
    header.add(rule(QStringLiteral("ppLine14"), box(printableWidth - 0.265, 36.248, 0.265, 5.027), LineEdge::Right));
}

void buildDetail(Band& detail) {
    detail.name = QStringLiteral("ppDetailBand1");
    // One row is exactly as high as its texts need: they start at 0.265 and are 2.910 high, which
    // makes 3.175. The grid rules below use the same height, so the lines of consecutive rows meet
    // without gaps.
    detail.height = um(3.175);
    detail.growToFit = true;
    struct Column {
        const char* name;
        const char* field;
        const char* format;
        Qt::Alignment alignment;
        double left, width;
    };
    // As in the header, the names mislead: ppDBTxtRaca shows HORARIO_REGISTRO and ppDBTxtMotivo
    // shows PESO_CARCACA. The field entry decides what is printed, and it must be a column of the
    // carcass rows. Only the weight has a mask, which groups thousands and keeps two decimals.
    const Column columns[] = {
        {"ppDBText4", "SEQUENCIA_ABATE", "", right, 1.323, 8.996},
        {"ppDBText6", "ESPECIE", "", left, 12.963, 39.443},
        {"ppDBText2", "RACA", "", left, 55.562, 38.648},
        {"ppDBText7", "QUALIDADE", "", left, 96.576, 38.640},
        {"ppDBText13", "TIPIFICACAO", "", left, 138.381, 38.109},
        {"ppDBText20", "IDADE", "", left, 179.920, 37.854},
        {"ppDBTxtRaca", "HORARIO_REGISTRO", "", centred, 220.935, 11.090},
        {"ppDBTxtHabilitacao", "HABILITACAO", "", left, 234.431, 21.160},
        {"ppDBTxtMotivo", "PESO_CARCACA", "#,##0.00", right, 260.351, 22.487},
    };
    for (const Column& column : columns)
        detail.add(field(column.name, column.field, box(column.left, 0.265, column.width, 2.910), arial(7),
                         column.alignment, column.format));

    // The grid: a rule at the left edge, then one at the right edge of a narrow box at each
    // column boundary, the full height of the row.
    detail.add(rule(QStringLiteral("ppLineGrade0"), box(0, 0, 0.265, 3.175), LineEdge::Left));
    const std::pair<const char*, double> boundaries[] = {
        {"ppLineGrade1", 11.906},  {"ppLineGrade2", 54.242},  {"ppLineGrade3", 95.519},
        {"ppLineGrade4", 136.792}, {"ppLineGrade5", 178.072}, {"ppLine4", 219.345},
        {"ppLineHabilitacao", 219.345}, {"ppLineGrade7", 233.101}, {"ppLineGrade8", 258.499},
        {"ppLineGrade9", 283.898},
    };
    for (const auto& [name, x] : boundaries)
        detail.add(rule(QLatin1String(name), box(x, 0, 0.265, 3.175), LineEdge::Right));
}

// The text is fixed and needs no pipeline, so it can print when there are no rows to read. It ends
// at 1.058 + 3.440 = 4.498, within the band's 5.292.
void buildNoData(Band& noData) {
    noData.name = QStringLiteral("ppNoDataBand1");
    noData.height = um(5.292);
    noData.add(label("ppLblNenhumaCarcaca", QStringLiteral("Nenhuma carcaça encontrada para os parâmetros informados."),
                     box(1.323, 1.058, 150.000, 3.440), arial(8), left));
}

// Only the user's name comes from the header values. Print time and page number are system values
// that the report engine fills in, so they need no pipeline.
void buildFooter(Band& footer, DataPipeline* values) {
    footer.name = QStringLiteral("ppFooterBand1");
    footer.height = um(6.879);
    footer.add(rule(QStringLiteral("ppLine6"), box(0, 0, printableWidth, 1.058), LineEdge::Top));
    footer.add(label("ppLabel17", QStringLiteral("KALVORA Software"), box(0, 0.529, 32.597, 3.895),
                     {.family = QStringLiteral("Verdana"), .pointSize = 9}, left));
    footer.add(label("ppLabel22", QStringLiteral("Usuário:"), box(95.250, 0.529, 13.081, 4.022), arial(10), left));
    footer.add(field("ppDBText18", "USUARIO", box(109.273, 0.529, 38.894, 4.022), arial(10), left)).pipeline = values;
    footer.add(label("ppLabel18", QStringLiteral("Emissão:"), box(210.873, 0.529, 14.552, 3.969), arial(10), left));
    footer.add(SystemValue{.name = QStringLiteral("ppSystemVariable2"), .kind = SystemValueKind::PrintDateTime,
                           .box = box(226.219, 0.529, 27.263, 4.022), .font = arial(10), .alignment = left,
                           .displayFormat = QStringLiteral("dd/mm/yyyy hh:mm")});
    footer.add(label("ppLabel23", QStringLiteral("Página:"), box(260.880, 0.265, 11.853, 4.022), arial(10), left));
    footer.add(SystemValue{.name = QStringLiteral("ppSystemVariable3"), .kind = SystemValueKind::PageNumber,
                           .box = box(273.580, 0.265, 8.202, 4.233), .font = arial(10), .alignment = right});
}

// Where the columns of a summary box stand: the grouping columns, then Qtde and Peso Total,
// each with the place of its heading, its rows and its total.
struct Place {
    double left;
    double width;
};

// Only the grouping columns name a field and a heading; the quantity and weight columns are the
// same in every box, so summaryBox fixes theirs and takes just the places. The initialisers below
// are positional: the six Places must stay in the order heading, field, total, first for quantity
// and then for weight.
struct SummaryColumns {
    struct Group {
        const char* field;
        const char* heading;
        Place headingAt;
        double headingTop;
        Place fieldAt;
    };
    std::vector<Group> groups;
    Place quantityHeading, quantityField, quantityTotal;
    Place weightHeading, weightField, weightTotal;
};

// Builds one box as a small report of its own: headings in the title band, one detail band per row
// of the pipeline, and totals over the same QUANTIDADE and PESO fields in the summary band. The
// pipeline is kept as a plain pointer, so it must stay alive as long as the definition is used.
// The number prefixes every element name, which keeps names distinct between boxes.
std::shared_ptr<SubReportDefinition> summaryBox(int number, const QString& title, DataPipeline* pipeline,
                                                const SummaryColumns& columns) {
    constexpr double pageWidth = 55.166;
    const QString prefix = QStringLiteral("ppSubReport%1").arg(number);
    auto definition = std::make_shared<SubReportDefinition>();
    definition->name = prefix;
    definition->pageWidth = um(pageWidth);
    definition->pipeline = pipeline;

    Band& titleBand = definition->title;
    titleBand.height = um(9.260);
    titleBand.add(Shape{.name = prefix + QStringLiteral("Fundo"), .box = box(0, 0, pageWidth, 9.260), .fill = buttonFace});
    titleBand.add(Shape{.name = prefix + QStringLiteral("Moldura"), .box = box(0, 0, pageWidth, 9.260),
                        .outline = QColor(Qt::black)});
    // Boxes 6 and 7 have their title 0.265 further right and 0.004 higher than the others. The
    // width still fits: 1.323 + 53.711 = 55.034, inside 55.166.
    const bool shifted = number == 6 || number == 7;
    titleBand.add(Label{.name = prefix + QStringLiteral("Titulo"), .caption = title,
                        .box = shifted ? box(1.323, 0.788, 53.711, 3.704) : box(1.058, 0.792, 53.711, 3.704),
                        .font = arial(8, true), .alignment = centred});
    const FontSpec heading = arial(7, true);
    int index = 0;
    for (const SummaryColumns::Group& group : columns.groups)
        titleBand.add(Label{.name = prefix + QStringLiteral("Cabecalho%1").arg(++index),
                            .caption = QString::fromUtf8(group.heading),
                            .box = box(group.headingAt.left, group.headingTop, group.headingAt.width, 3.704),
                            .font = heading, .alignment = left});
    titleBand.add(Label{.name = prefix + QStringLiteral("Qtde"), .caption = QStringLiteral("Qtde"),
                        .box = box(columns.quantityHeading.left, 5.551, columns.quantityHeading.width, 3.704),
                        .font = heading, .alignment = right});
    titleBand.add(Label{.name = prefix + QStringLiteral("PesoTotal"), .caption = QStringLiteral("Peso Total"),
                        .box = box(columns.weightHeading.left, 5.551, columns.weightHeading.width, 3.704),
                        .font = heading, .alignment = right});

    Band& detail = definition->detail;
    detail.height = um(4.233);
    const Qt::Alignment middleLeft = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment middleRight = Qt::AlignRight | Qt::AlignVCenter;
    // Starting again from zero gives a field the same number as its heading, so Campo2 belongs
    // under Cabecalho2.
    index = 0;
    for (const SummaryColumns::Group& group : columns.groups)
        detail.add(DataField{.name = prefix + QStringLiteral("Campo%1").arg(++index), .field = QLatin1String(group.field),
                             .box = box(group.fieldAt.left, 0, group.fieldAt.width, 4.233), .font = arial(7),
                             .alignment = middleLeft});
    detail.add(DataField{.name = prefix + QStringLiteral("Quantidade"), .field = QStringLiteral("QUANTIDADE"),
                         .box = box(columns.quantityField.left, 0, columns.quantityField.width, 4.233), .font = arial(7),
                         .alignment = middleRight});
    detail.add(DataField{.name = prefix + QStringLiteral("Peso"), .field = QStringLiteral("PESO"),
                         .box = box(columns.weightField.left, 0, columns.weightField.width, 4.233), .font = arial(7),
                         .alignment = middleRight, .displayFormat = QStringLiteral("#,##0.00")});
    // Two rules share the row's whole box and draw opposite sides of it. Stacked rows thus form
    // continuous side lines, which the outlined frames of the title and summary bands close above
    // and below.
    detail.add(rule(prefix + QStringLiteral("BordaEsquerda"), box(0, 0, pageWidth, 4.233), LineEdge::Left));
    detail.add(rule(prefix + QStringLiteral("BordaDireita"), box(0, 0, pageWidth, 4.233), LineEdge::Right));

    Band& summary = definition->summary;
    summary.height = um(3.969);
    summary.add(Shape{.name = prefix + QStringLiteral("Rodape"), .box = box(0, 0, pageWidth, 3.969),
                      .fill = QColor(Qt::white), .outline = QColor(Qt::black)});
    summary.add(Label{.name = prefix + QStringLiteral("Total"), .caption = QStringLiteral("Total"),
                      .box = box(1.060, 0.795, 26.723, 3.704), .font = arial(7, true), .alignment = left});
    summary.add(SumTotal{.name = prefix + QStringLiteral("SomaQuantidade"), .field = QStringLiteral("QUANTIDADE"),
                         .box = box(columns.quantityTotal.left, 0.794, columns.quantityTotal.width, 2.908),
                         .font = arial(7, true), .alignment = right});
    summary.add(SumTotal{.name = prefix + QStringLiteral("SomaPeso"), .field = QStringLiteral("PESO"),
                         .box = box(columns.weightTotal.left, 0.794, columns.weightTotal.width, 2.908),
                         .font = arial(7, true), .alignment = right, .displayFormat = QStringLiteral("#,##0.00")});
    return definition;
}

void buildSummary(Band& summary, const ReportPipelines& pipelines) {
    summary.name = QStringLiteral("ppSummaryBand1");
    // Holds both rows of boxes: the lower ones end at 75.142 + 52.652 = 127.794. The tallest upper
    // box ends at 5.027 + 67.469 = 72.496, clear of the lower row's top at 75.141.
    summary.height = um(129.646);
    summary.newPage = true;
    summary.growToFit = true;
    summary.add(rule(QStringLiteral("ppLine12"), box(0, 0, printableWidth, 0.265), LineEdge::Top));

    // Column places shared by the six boxes that group by a single column. Heading, rows and total
    // have slightly different lefts and widths but nearly the same right edge, for the quantity
    // 37.040, 37.028 and 37.042, so the right-aligned figures stand under each other.
    const auto one = [](const char* column) {
        return SummaryColumns{{{column, "Descrição", {1.057, 26.723}, 5.551, {1.058, 26.738}}},
                              {29.367, 7.673}, {29.370, 7.658}, {29.369, 7.673},
                              {39.422, 14.552}, {39.423, 14.548}, {39.423, 14.552}};
    };
    // Two grouping columns leave less room, so the quantity narrows from 7.673 to 5.818 and both
    // figure columns move right. The second group starts at 17.991, after the first ends at 1.057
    // + 15.858 = 16.915.
    const SummaryColumns speciesAndQuality{{{"ESPECIE", "Espécie", {1.057, 15.858}, 5.551, {1.058, 15.873}},
                                            {"QUALIDADE", "Qualidade", {17.991, 14.798}, 5.556, {17.991, 14.813}}},
                                           {34.133, 5.818}, {34.136, 5.803}, {34.135, 5.818},
                                           {41.012, 13.227}, {41.013, 13.223}, {41.013, 13.227}};

    struct Box7 {
        int number;
        const char* title;
        DataPipeline* pipeline;
        SummaryColumns columns;
        double left, top, height;
    };
    // Four boxes across and three below, in the same order as summaryTitles uses for the export.
    // The left, top and height place the box on the page, while the inner layout comes from the
    // columns entry; the fourth box ends at 214.053 + 67.998 = 282.051, inside the printable
    // width.
    const Box7 boxes[] = {
        {1, "Espécie", pipelines.especie, one("ESPECIE"), 0.263, 5.027, 52.652},
        {2, "Qualidade", pipelines.qualidade, one("QUALIDADE"), 71.440, 5.027, 52.652},
        {3, "Espécie / Qualidade", pipelines.especieQualidade, speciesAndQuality, 142.886, 5.027, 67.469},
        {4, "Raça", pipelines.raca, one("RACA"), 214.053, 5.027, 52.652},
        {5, "Idade", pipelines.idade, one("IDADE"), 0.256, 75.141, 52.652},
        {6, "Câmara", pipelines.camara, one("CAMARA"), 71.434, 75.142, 52.652},
        {7, "Habilitação", pipelines.habilitacao, one("HABILITACAO"), 142.880, 75.142, 52.652},
    };
    for (const Box7& b : boxes)
        summary.add(SubReport{.name = QStringLiteral("ppSubReport%1").arg(b.number), .box = box(b.left, b.top, 67.998, b.height),
                              .definition = summaryBox(b.number, QString::fromUtf8(b.title), b.pipeline, b.columns)});
}

}  // namespace

// Page setup and pipeline are replaced, but the bands are only added to, so the report should
// arrive with empty bands. Its pipelines are kept as pointers and must outlive its use.
void buildReportRelatorio(Report& report, const ReportPipelines& pipelines) {
    report.page = PageSetup{};  // A4 landscape, margins 6.35 / 19.05 / 6.35 / 6.35, "Report"
    report.pipeline = pipelines.carcasses;
    buildHeader(report.header, pipelines.header);
    buildDetail(report.detail);
    buildNoData(report.noData);
    buildFooter(report.footer, pipelines.header);
    buildSummary(report.summary, pipelines);
}

}  // namespace r214::reports
