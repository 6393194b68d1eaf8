/*
 * Copies out the strings of a page's texts, without boxes or fonts.
 */
#include "report/page.h"

#include <QStringList>

namespace r214::report {

QStringList Page::textContent() const {
    QStringList content;
    for (const TextItem& text : texts) content << text.text;
    return content;
}

}  // namespace r214::report
