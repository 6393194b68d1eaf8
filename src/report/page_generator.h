#pragma once

#include "report/page.h"
#include "report/plant_locale.h"
#include "report/text_fit.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <exception>
#include <functional>
#include <optional>

namespace r214::report {

// Lays a report out into pages, one page per call, so the first page is ready before the rest
// is made. Generation fires the report's before-print event when it starts and each band's
// before-print event before that band is laid out.
class PageGenerator {
public:
    explicit PageGenerator(Report& report, QDateTime printTime = QDateTime::currentDateTime());

    // Lays out the next page; false once every page has been produced. A failure stays: every
    // later call throws it again, as a report missing what failed must never pass for complete.
    bool next(Page& page);
    bool finished() const { return m_phase == Phase::Done; }

private:
    enum class Phase { NotStarted, Body, Summary, Done };

public:
    // Where a page starts: all that laying it out again takes, its rows aside.
    struct PageStart {
        int number = 0;
        Phase phase = Phase::Body;
        int row = 0;
        QHash<QString, double> sums;
        QSet<const Band*> bookmarked;
    };
    // Makes the next page as next() does but draws none of it, for a report whose pipeline can
    // go back to the page's rows (DataPipeline::revisitable): where it starts, for drawPage;
    // nothing once every page has been made. A failure stays, as with next().
    std::optional<PageStart> skipNext();
    // Lays out again, drawn, the page that starts there, and comes back to where it stood.
    void drawPage(const PageStart& start, Page& page);

private:
    // A field's value for the band being laid out, valid while the band is.
    using Values = std::function<const QVariant&(const QString& field)>;

    struct Placement {
        Page& page;
        int x;
        int y;
        int width;  // the band's, which texts sized to their text stay within
        const Values& values;
        const QHash<QString, double>& sums;
    };

    bool layOutNext(Page& page);
    void start();
    int bandHeight(const Band& band) const;
    int layoutBand(Band& band, const Placement& at);
    void layoutElement(Element& element, const Band& band, const Placement& at);
    void layoutSubReport(const SubReport& sub, const Placement& at);
    // How a text meets its place (text_fit.h): a number or a date is drawn smaller rather than
    // lose a figure, any other text is cut with "…"; its place is its box or, for a text sized
    // to its text, the room beside its box.
    struct Fit {
        bool figures = false;
        std::optional<Span> sizedWithin;
    };
    // The text is the page's own from here: a row's formatted value moves in, uncopied.
    void addText(const Placement& at, const Box& box, const FontSpec& font, Qt::Alignment alignment, QString text,
                 Fit fit);
    int fontIndex(const FontSpec& font);

    PageStart here() const;
    void goTo(const PageStart& start);

    Report& m_report;  // the caller's, for the generator's whole life
    bool m_drawing = true;
    QDateTime m_printTime;
    // The numbers and dates of a whole run read alike, and the locale is not made for each one.
    QLocale m_locale = plantLocale();
    Phase m_phase = Phase::NotStarted;
    std::exception_ptr m_failure;
    int m_pageNumber = 0;
    std::shared_ptr<FontTable> m_fonts = std::make_shared<FontTable>();
    size_t m_lastFont = 0;  // the font the last text took
    QStringList m_summedFields;
    QHash<QString, double> m_runningSums;
    QSet<const Band*> m_bookmarked;
};

// Every page of a report, laid out at once; for tests and small reports.
std::vector<Page> generateAllPages(Report& report, QDateTime printTime = QDateTime::currentDateTime());

}  // namespace r214::report
