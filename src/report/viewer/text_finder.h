#pragma once

#include "report/viewer/page_viewer.h"
#include "report/viewer/text_search.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace r214::report {

// Finds a text in the pages of a viewer's report and shows its occurrences there. The pages
// are searched in order, in slices from the event loop, laying out further pages as needed,
// so the window stays live over a long report: the first occurrence from the page on view
// shows as soon as it is found, and the count grows until the last page is searched. A new
// search, hiding the viewer or a new generation of its report ends the search under way.
class TextFinder : public QObject {
    Q_OBJECT
public:
    explicit TextFinder(PageViewer& viewer, QObject* parent = nullptr);

    // Starts looking for text, case and accents aside, from the page on view; an empty text
    // ends the search and clears the marks.
    void find(const QString& text);
    // Whole words only, or parts of words too (at first); a search under way starts again.
    void setWholeWords(bool whole);
    bool wholeWords() const { return m_words == WordMatch::Whole; }
    // Every occurrence on the page on view marked (at first), or only the current one.
    void setHighlightAll(bool all);
    bool highlightAll() const { return m_highlightAll; }
    // The next or previous occurrence, going round at the ends once every page is searched.
    // While the search still runs, stepping past the last one found waits for the next.
    void findNext();
    void findPrevious();
    void stop();

    const QString& text() const { return m_text; }
    bool searching() const { return m_timer.isActive(); }
    int matchCount() const { return int(m_matches.size()); }
    int currentIndex() const { return m_current; }  // -1 while none is shown
    int searchedPages() const { return m_nextPage - 1; }
    // "Ocorrência 3 de 41", "Nenhuma ocorrência", or the progress of the search.
    QString status() const;

signals:
    void statusChanged(const QString& status);
    // The search reached the last page without finding the text.
    void notFound();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Waiting { Nothing, Next, Last };

    bool documentKept();
    void searchSlice();
    void finish();
    void show(int index);
    void markPage(bool scrollToCurrent);

    PageViewer& m_viewer;
    QTimer m_timer;
    QString m_text;
    QString m_needle;
    WordMatch m_words = WordMatch::Within;
    bool m_highlightAll = true;
    const ReportDocument* m_document = nullptr;
    int m_startPage = 1;
    int m_nextPage = 1;
    std::vector<TextMatch> m_matches;
    int m_current = -1;
    Waiting m_waiting = Waiting::Nothing;
};

}  // namespace r214::report
