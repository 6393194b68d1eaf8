#include "library/application.h"

#include <QByteArray>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

namespace r214::library {

namespace {

void chooseOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

// Qt's translations are a separate package; without it Qt's dialogs stay in English, which is no
// reason to refuse to work.
void loadQtTranslations(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace

std::unique_ptr<QApplication> createApplication(int& argc, char** argv) {
    chooseOffscreenWithoutDisplay();
    auto application = std::make_unique<QApplication>(argc, argv);
    loadQtTranslations(*application);
    return application;
}

}  // namespace r214::library
