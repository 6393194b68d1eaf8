#include "library/library.h"

#include "data/error.h"
#include "forms/messages.h"
#include "forms/modal_loop.h"
#include "library/application.h"
#include "library/connection_data.h"
#include "reports/rastreabilidade_window.h"
#include "session/database_routines.h"
#include "session/day_number.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace r214::library {

namespace {

void releaseAtApplicationExit() { Library::instance().unload(); }

}  // namespace

bool clocksDiffer(double server, double local) { return server - 0.125 > local || server + 0.125 < local; }

Library& Library::instance() {
    static Library library;
    return library;
}

Library::Library() {
    m_clocks.server = [this] { return session::DataHoraServidor(globalLibrary().DBXConnection); };
    m_clocks.local = [] { return session::toDayNumber(QDateTime::currentDateTime()); };
}

void Library::InicializaBiblioteca() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "r214";
        static char* argv[] = {name, nullptr};
        m_ownedApplication = createApplication(argc, argv);
    } else {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw data::Error::userInput(
                QStringLiteral("A biblioteca R214 precisa de uma aplicação com janelas (QApplication) no programa hospedeiro."));
        // The host's application object outlives nothing of ours: release our windows with it.
        qAddPostRoutine(releaseAtApplicationExit);
    }
    m_globalLibrary = std::make_unique<session::TGlobal_Library>();
    m_pesquisaGlobal7 = std::make_unique<search::TF_PesquisaGlobal7>(m_globalLibrary->DBXConnection);
    m_pesquisaGlobal7Report = std::make_unique<search::TF_PesquisaGlobal7Report>(m_globalLibrary->DBXConnection);
    // The library's short date format is "dd/mm/yyyy": every date it shows or reads as text
    // uses that pattern explicitly.
}

session::TGlobal_Library& Library::globalLibrary() const {
    if (!m_globalLibrary) throw data::Error::userInput(QStringLiteral("A biblioteca R214 foi finalizada (LibExit) ou não foi iniciada."));
    return *m_globalLibrary;
}

void Library::DBSyncXE(const char* DadosConexao) {
    // New connection data on an open connection start a new session with them.
    const ConnectionData data = ConnectionData::fromHost(DadosConexao);
    globalLibrary().openSession(data.value(QStringLiteral("SERVER NAME")), data.value(QStringLiteral("USER NAME")),
                                data.value(QStringLiteral("PASSWORD")), data.value(QStringLiteral("DEFAULT COMPANY")));
}

void Library::SetEmpresa(double codigo_empresa) { globalLibrary().SetEmpresa(codigo_empresa); }

void Library::Ex_F_RRastreabilidadeCaracterisitcasAbate(bool Modal) {
    // Without the session the window could only show errors from its own show event.
    if (!globalLibrary().DBXConnection.isOpen())
        throw data::Error::userInput(QStringLiteral(
            "A janela do relatório R214 não pode ser aberta antes de DBSyncXE abrir a conexão com o banco de dados."));
    std::unique_ptr<QWidget> window = std::make_unique<reports::TF_RRastreabilidadeCaracterisitcasAbate>(
        globalLibrary(), *m_pesquisaGlobal7Report);
    m_reportWindow = window.get();
    ExibeJanelaRelatorio(std::move(window), Modal);
}

void Library::ExibeJanelaRelatorio(std::unique_ptr<QWidget> window, bool Modal) {
    if (!Modal) {
        // Deleted on the next turn of the event loop, after the window's own close handling.
        window->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(window.get(), &QObject::destroyed, [this] { followOpenWindows(); });
        window->show();
        m_modelessWindows.emplace_back(window.release());
        return;
    }
    if (clocksDiffer(m_clocks.server(), m_clocks.local()))
        forms::showMessage(forms::MessageKind::Warning, QString::fromUtf8(clockWarning));
    else
        forms::showModal(*window);
    window.reset();
    followOpenWindows();
}

// Guarded pointers are already null when a window's destroyed signal arrives. The reference
// moves on only when the window it named is gone.
void Library::followOpenWindows() {
    std::erase_if(m_modelessWindows, [](const QPointer<QWidget>& window) { return window.isNull(); });
    if (!m_reportWindow && !m_modelessWindows.empty()) m_reportWindow = m_modelessWindows.back();
}

void Library::releaseOpenWindows() {
    while (!m_modelessWindows.empty()) {
        const QPointer<QWidget> window = m_modelessWindows.back();
        m_modelessWindows.pop_back();
        delete window.data();
    }
    m_reportWindow = nullptr;
}

void Library::LibExit() {
    releaseOpenWindows();
    m_pesquisaGlobal7.reset();
    m_pesquisaGlobal7Report.reset();
    m_globalLibrary.reset();
}

void Library::unload() {
    // The host's application object may outlive our code; it must not call back into it.
    qRemovePostRoutine(releaseAtApplicationExit);
    LibExit();
    m_ownedApplication.reset();
}

}  // namespace r214::library
