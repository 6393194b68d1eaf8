#include "report/fonts.h"

#include "report/bundled_fonts.h"
#include "report/font_face.h"

#include <QFontDatabase>
#include <QHash>
#include <cmath>
#include <set>

namespace r214::report {

namespace {

constexpr double micrometresPerPoint = 25400.0 / 72.0;

struct Substitute {
    const char* templateFamily;
    const char* installed;
    const char* package;
};

const Substitute substitutes[] = {
    {"Arial", "Liberation Sans", "fonts-liberation"},
    {"MS Sans Serif", "Liberation Sans", "fonts-liberation"},
    {"Verdana", "DejaVu Sans", "fonts-dejavu-core"},
};

// Whether a family is installed is asked once: Qt asks the font configuration anew each time,
// which costs a report run more than laying out a thousand rows. The answer holds for the
// process once the bundled fonts are registered.
void checkInstalledOnce(const QString& family, const char* package) {
    static std::set<QString> checked;
    if (!checked.insert(family).second || QFontDatabase::hasFamily(family)) return;
    qWarning("R214: a fonte \"%s\" não está instalada; as páginas usarão outra fonte. %s", qPrintable(family),
             qPrintable(missingFontAdvice(package)));
}

QString fontKey(const FontSpec& style) {
    return QStringLiteral("%1|%2|%3|%4").arg(style.family).arg(style.pointSize).arg(style.bold).arg(style.italic);
}

QFont baseFont(const FontSpec& style) {
    QFont font(installedFamily(style.family));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

}  // namespace

QString installedFamily(const QString& family) {
    registerBundledFonts();
    for (const Substitute& substitute : substitutes) {
        if (family.compare(QLatin1String(substitute.templateFamily), Qt::CaseInsensitive) != 0) continue;
        const QString installed = QLatin1String(substitute.installed);
        checkInstalledOnce(installed, substitute.package);
        return installed;
    }
    return family;
}

// A page switches fonts a dozen times: reusing the same QFont keeps Qt from resolving the
// family anew each time.
QFont drawingFont(const FontSpec& style) {
    static QHash<QString, QFont> fonts;
    const QString key = fontKey(style);
    auto found = fonts.find(key);
    if (found == fonts.end()) {
        QFont font = baseFont(style);
        font.setPixelSize(int(std::lround(style.pointSize * micrometresPerPoint)));
        found = fonts.insert(key, font);
    }
    return *found;
}

// The PDF device draws with exactly these glyphs and advances, so a text measured to fit its
// box fits it there too.
int textWidth(const FontSpec& style, const QString& text) { return int(std::ceil(facesOf(style).width(text))); }

double textAscent(const FontSpec& style) { return facesOf(style).ascent(); }

double textDescent(const FontSpec& style) { return facesOf(style).descent(); }

}  // namespace r214::report
