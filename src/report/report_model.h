#pragma once

#include "data/error.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace r214::report {

class DataPipeline;

// Lengths are in micrometres: the template's thousandths of a millimetre.
struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

// A font as the template names it; families are mapped to installed ones when drawn.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;

    // Size and weight first: a report's fonts mostly share the family and colour and differ in
    // those, and every text of every row is matched to its font.
    bool operator==(const FontSpec& other) const {
        return pointSize == other.pointSize && bold == other.bold && italic == other.italic && sameFamily(other) &&
               colour == other.colour;
    }
    // A template's fonts hold one family text, shared: the same storage is the same family.
    bool sameFamily(const FontSpec& other) const {
        return (family.constData() == other.family.constData() && family.size() == other.family.size()) ||
               family == other.family;
    }
};

struct Label {
    QString name;
    QString caption;
    Box box;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool autoSize = false;  // the box takes the text's width, anchored on its alignment side
    bool visible = true;
};

struct DataField {
    QString name;
    QString field;
    Box box;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QString displayFormat;
    bool autoSize = false;
    bool visible = true;
    DataPipeline* pipeline = nullptr;  // the field's own pipeline; by default, its band's
};

enum class LineEdge { Top, Bottom, Left, Right };

// A rule along one edge of its box.
struct Line {
    QString name;
    Box box;
    LineEdge edge = LineEdge::Top;
    double weightPoints = 0.75;
    QColor colour = Qt::black;
    bool visible = true;
};

struct Shape {
    QString name;
    Box box;
    std::optional<QColor> fill;
    std::optional<QColor> outline;
    bool visible = true;
};

// A picture stretched into its box keeping its proportions, centred both ways.
struct Image {
    QString name;
    Box box;
    QImage picture;
    int tag = 0;
    bool visible = true;
};

enum class SystemValueKind { PageNumber, PrintDateTime };

struct SystemValue {
    QString name;
    SystemValueKind kind = SystemValueKind::PageNumber;
    Box box;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QString displayFormat;
    bool visible = true;
};

// The sum of a field over the rows of the pipeline printed so far; in a summary band, all rows.
struct SumTotal {
    QString name;
    QString field;
    Box box;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignTop;
    QString displayFormat;
    bool visible = true;
};

struct SubReportDefinition;

// A fixed sub-report: it prints inside its box only, over its own pipeline.
struct SubReport {
    QString name;
    Box box;
    std::shared_ptr<SubReportDefinition> definition;
    bool visible = true;
};

using Element = std::variant<Label, DataField, Line, Shape, Image, SystemValue, SumTotal, SubReport>;

enum class BandKind { Title, Header, Detail, Footer, Summary };

struct Band {
    QString name;
    BandKind kind = BandKind::Detail;
    int height = 0;
    // The band grows to hold its lowest element (the detail's dynamic height, the summary's
    // growth); it never shrinks below its height.
    bool growToFit = false;
    bool newPage = false;  // the summary starts on a page of its own
    // A saved copy's bookmark to the first page the band is laid out on ("Resumos"); none when
    // empty.
    QString bookmark;
    std::vector<Element> elements;
    std::function<void()> beforePrint;

    template <typename T>
    T& add(T element) {
        elements.push_back(std::move(element));
        return std::get<T>(elements.back());
    }
};

struct PageSetup {
    int paperWidth = 296863;
    int paperHeight = 210079;
    bool landscape = true;
    int marginTop = 6350;
    int marginBottom = 19050;
    int marginLeft = 6350;
    int marginRight = 6350;
    QString documentName = QStringLiteral("Report");
    // What a saved copy says of itself: the PDF's title (the document name when empty), subject
    // and author, and the name proposed for the file, without suffix (the document name when empty).
    QString title;
    QString subject;
    QString fileName;
    QString author;  // who ran the report (the database user); left out when empty

    int printableWidth() const { return paperWidth - marginLeft - marginRight; }
    QString documentTitle() const { return title.isEmpty() ? documentName : title; }
    QString proposedFileName() const { return fileName.isEmpty() ? documentName : fileName; }
};

struct SubReportDefinition {
    QString name;
    int pageWidth = 0;  // printable width the sub-report's bands are laid out in
    DataPipeline* pipeline = nullptr;
    Band title{.kind = BandKind::Title};
    Band detail{.kind = BandKind::Detail};
    Band summary{.kind = BandKind::Summary};
};

// A banded report: header, detail once per row of its pipeline, footer, and a closing summary.
class Report {
public:
    PageSetup page;
    DataPipeline* pipeline = nullptr;
    Band header{.kind = BandKind::Header};
    Band detail{.kind = BandKind::Detail};
    Band footer{.kind = BandKind::Footer};
    Band summary{.kind = BandKind::Summary};
    // Printed once where the detail rows would stand when the pipeline has no rows.
    Band noData{.kind = BandKind::Detail};
    std::function<void()> beforePrint;
    QString deviceType = QStringLiteral("Screen");

    // An element by name, in any band or sub-report band; throws when there is none of that kind.
    template <typename T>
    T& element(const QString& name) {
        if (T* found = findElement<T>(name)) return *found;
        throw data::Error::internal(QStringLiteral("Elemento do relatório não encontrado: %1.").arg(name));
    }

    template <typename T>
    T* findElement(const QString& name) {
        for (Band* band : {&header, &detail, &noData, &footer, &summary})
            if (T* found = findIn<T>(*band, name)) return found;
        return nullptr;
    }

private:
    template <typename T>
    static T* findIn(Band& band, const QString& name) {
        for (Element& element : band.elements) {
            if (auto* typed = std::get_if<T>(&element); typed && typed->name == name) return typed;
            if (auto* sub = std::get_if<SubReport>(&element))
                for (Band* inner : {&sub->definition->title, &sub->definition->detail, &sub->definition->summary})
                    if (T* found = findIn<T>(*inner, name)) return found;
        }
        return nullptr;
    }
};

}  // namespace r214::report
