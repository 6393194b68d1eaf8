#include "library/application.h"

#include "data/module_folder.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

namespace r214::library {

namespace {

#ifndef Q_OS_WIN
void chooseOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}
#endif

// Where Qt's translations are: Qt's own folder on Linux; on Windows the library's folder, which
// a host need not share.
QString qtTranslationsFolder() {
#ifdef Q_OS_WIN
    return QDir(data::moduleFolder()).filePath(QStringLiteral("translations"));
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

// Qt's translations are a separate package; without it Qt's dialogs stay in English, which is no
// reason to refuse to work.
void loadQtTranslations(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                         qtTranslationsFolder()))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace

std::unique_ptr<QApplication> createApplication(int& argc, char** argv) {
#ifdef Q_OS_WIN
    // Windows always has its own platform, display or not; the plugins travel with the library.
    QCoreApplication::addLibraryPath(data::moduleFolder());
#else
    chooseOffscreenWithoutDisplay();
#endif
    auto application = std::make_unique<QApplication>(argc, argv);
    loadQtTranslations(*application);
    return application;
}

}  // namespace r214::library
