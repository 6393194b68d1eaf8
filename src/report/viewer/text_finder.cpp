/*
 * Searches a viewer's pages in short slices run by a zero-interval timer and keeps the occurrences
 * in one list in page order. find resets the state and starts the timer; searchSlice takes the
 * next page, or has the viewer lay out more, until finish closes the search. show makes one index
 * of the list current, turns the page and has markPage pass the boxes to the viewer. A step that
 * needs pages not yet searched is left in m_waiting for searchSlice or finish to carry out. The
 * list is valid only for m_document, so slices and marking first call documentKept.
 */
#include "report/viewer/text_finder.h"

#include <QEvent>
#include <algorithm>
#include <optional>

namespace r214::report {

namespace {

// Long enough to search many pages per slice, short enough that input stays responsive.
constexpr int sliceMilliseconds = 25;
// The slice's clock is read only between steps, so a batch once begun runs to its end; a larger
// one holds up input for longer.
constexpr int pagesPerLayout = 5;

}  // namespace

TextFinder::TextFinder(PageViewer& viewer, QObject* parent) : QObject(parent), m_viewer(viewer) {
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TextFinder::searchSlice);
    // Turning the page redraws the marks without scrolling to the current occurrence.
    connect(&m_viewer, &PageViewer::pageChanged, this, [this] { markPage(false); });
    m_viewer.installEventFilter(this);
}

bool TextFinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_viewer && event->type() == QEvent::Hide) stop();
    return QObject::eventFilter(watched, event);
}

void TextFinder::find(const QString& text) {
    m_timer.stop();
    m_text = text;
    m_needle = foldForSearch(text);
    m_document = m_viewer.document();
    // The viewer's page number is 0 before a page is shown, while pages count from 1.
    m_startPage = std::max(1, m_viewer.absolutePageNo());
    m_nextPage = 1;
    m_matches.clear();
    m_current = -1;
    m_waiting = Waiting::Nothing;
    // The list is empty by now, so this clears the marks of the previous search.
    markPage(false);
    if (m_needle.isEmpty() || !m_document) {
        // A text can fold to nothing, as a lone combining accent does; forgetting it keeps status
        // empty and findNext silent.
        m_text.clear();
        emit statusChanged(QString());
        return;
    }
    m_timer.start();
    emit statusChanged(status());
}

void TextFinder::setWholeWords(bool whole) {
    const WordMatch words = whole ? WordMatch::Whole : WordMatch::Within;
    if (words == m_words) return;
    m_words = words;
    if (!m_text.isEmpty()) find(m_text);
}

void TextFinder::setHighlightAll(bool all) {
    if (all == m_highlightAll) return;
    m_highlightAll = all;
    markPage(false);
}

void TextFinder::stop() {
    if (!m_timer.isActive()) return;
    m_timer.stop();
    emit statusChanged(status());
}

// What was found belongs to one generation of the report; when the viewer makes it anew, the
// pages are gone and so is the search.
bool TextFinder::documentKept() {
    if (m_viewer.document() == m_document) return true;
    m_timer.stop();
    m_document = m_viewer.document();
    m_matches.clear();
    m_current = -1;
    m_waiting = Waiting::Nothing;
    if (!m_text.isEmpty()) {
        m_text.clear();
        emit statusChanged(QString());
    }
    return false;
}

void TextFinder::searchSlice() {
    if (!documentKept()) return;
    QElapsedTimer slice;
    slice.start();
    const int before = matchCount();
    try {
        while (slice.elapsed() < sliceMilliseconds) {
            if (m_nextPage <= m_document->generatedCount()) {
                const size_t found = m_matches.size();
                findOnPage(m_document->page(m_nextPage++), m_needle, m_matches, m_words);
                // m_nextPage has already moved on, so the page just searched is m_nextPage - 1.
                // With page 4 on view, occurrences on pages 1 to 3 are only listed, and the first
                // on page 4 or later is shown.
                const bool firstFromView = m_current < 0 && m_matches.size() > found && m_nextPage - 1 >= m_startPage;
                if (firstFromView || (m_waiting == Waiting::Next && m_matches.size() > found)) {
                    m_waiting = Waiting::Nothing;
                    show(int(found));
                }
            } else if (m_document->complete() || !m_viewer.generateMore(pagesPerLayout)) {
                // generateMore may return false after making the last pages, so the search ends
                // only when none is left: with 12 pages made, at m_nextPage 13.
                if (m_nextPage > m_document->generatedCount()) return finish();
            }
        }
    } catch (const std::exception& error) {
        // The viewer reports a failure of the layout itself; the search just ends.
        m_timer.stop();
        emit statusChanged(QString::fromUtf8(error.what()));
        return;
    }
    if (matchCount() != before || slice.elapsed() >= sliceMilliseconds) emit statusChanged(status());
}

void TextFinder::finish() {
    m_timer.stop();
    if (m_matches.empty()) {
        emit statusChanged(status());
        emit notFound();
        return;
    }
    // No current occurrence here means none from the starting page on, so the search goes round to
    // index 0; a waiting findPrevious gets the last one, now that it is known.
    if (m_current < 0 || m_waiting == Waiting::Last)
        show(m_waiting == Waiting::Last ? matchCount() - 1 : 0);
    else if (m_waiting == Waiting::Next)
        show(0);
    m_waiting = Waiting::Nothing;
    emit statusChanged(status());
}

void TextFinder::findNext() {
    if (m_matches.empty() && !searching()) {
        if (!m_text.isEmpty()) emit notFound();
        return;
    }
    // With 3 found and index 2 current, the step goes to index 0 once the search is over, but
    // waits for a later page while it runs.
    if (m_current + 1 < matchCount())
        show(m_current + 1);
    else if (searching())
        m_waiting = Waiting::Next;
    else
        show(0);
    emit statusChanged(status());
}

void TextFinder::findPrevious() {
    if (m_matches.empty() && !searching()) {
        if (!m_text.isEmpty()) emit notFound();
        return;
    }
    if (m_current > 0)
        show(m_current - 1);
    else if (searching())
        m_waiting = Waiting::Last;
    else
        show(matchCount() - 1);
    emit statusChanged(status());
}

void TextFinder::show(int index) {
    // Set before gotoPage, because the viewer's pageChanged runs markPage, which reads m_current.
    m_current = index;
    const int page = m_matches[size_t(index)].page;
    if (m_viewer.absolutePageNo() != page) m_viewer.gotoPage(page);
    markPage(true);
}

// Marks the occurrences on the page on view: every one, or only the current one when it is there.
void TextFinder::markPage(bool scrollToCurrent) {
    // The result needs no test: after a change of document the list is empty and the loop below
    // does not run.
    documentKept();
    const int page = m_viewer.absolutePageNo();
    // Pages are searched in ascending order, so the list is sorted by page, as the binary search
    // requires.
    const auto first = std::lower_bound(m_matches.begin(), m_matches.end(), page,
                                        [](const TextMatch& match, int number) { return match.page < number; });
    std::vector<QRect> boxes;
    int current = -1;
    std::optional<Page> onView;  // expanded once, for all its occurrences
    for (auto match = first; match != m_matches.end() && match->page == page; ++match) {
        const bool isCurrent = int(match - m_matches.begin()) == m_current;
        if (!isCurrent && !m_highlightAll) continue;
        // An index among the boxes passed on, not in m_matches; with only the current occurrence
        // marked it is 0.
        if (isCurrent) current = int(boxes.size());
        if (!onView) onView = m_document->page(page);
        boxes.push_back(matchBox(*onView, *match));
    }
    m_viewer.setMarks(page, std::move(boxes), current, scrollToCurrent);
}

QString TextFinder::status() const {
    if (m_text.isEmpty()) return {};
    if (searching()) {
        if (m_current < 0) return QStringLiteral("Localizando... página %1").arg(m_nextPage);
        return QStringLiteral("Ocorrência %1 de %2 (localizando, página %3)").arg(m_current + 1).arg(matchCount()).arg(m_nextPage);
    }
    if (m_matches.empty()) return QStringLiteral("Nenhuma ocorrência");
    // Reached when the search was stopped before it found an occurrence from the starting page on.
    if (m_current < 0) return QStringLiteral("%1 ocorrências").arg(matchCount());
    return QStringLiteral("Ocorrência %1 de %2").arg(m_current + 1).arg(matchCount());
}

}  // namespace r214::report
