#include "report/bundled_fonts.h"

#include "data/module_folder.h"

#include <QDir>
#include <QFontDatabase>

namespace r214::report {

// The fonts travel beside the library, in its "fonts" folder; they are never installed into
// Windows, whose own Arial would print other widths.
void registerBundledFonts() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    const QDir folder(QDir(data::moduleFolder()).filePath(QStringLiteral("fonts")));
    for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(folder.filePath(name));
}

QString missingFontAdvice(const char*) {
    return QStringLiteral("Copie de novo a pasta da R214 inteira, com a sua pasta fonts.");
}

}  // namespace r214::report
