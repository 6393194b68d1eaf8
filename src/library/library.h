#pragma once

#include "search/pesquisa_global7.h"
#include "search/pesquisa_global7_report.h"
#include "session/global_library.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace r214::library {

// Where the clock check reads the two clocks, as day numbers.
struct Clocks {
    std::function<double()> server;
    std::function<double()> local;
};

// The library's application-wide objects and what the host's calls do with them. The host keeps
// the order: load, DBSyncXE, then SetEmpresa and report windows, LibExit, unload.
class Library {
public:
    static Library& instance();

    // At load: the application object (the host's, or one of the library's own), the session
    // module and the search dialogs. Touches no database.
    void InicializaBiblioteca();
    void DBSyncXE(const char* DadosConexao);
    void SetEmpresa(double codigo_empresa);
    // Fails before DBSyncXE has opened the session, and then makes no window.
    void Ex_F_RRastreabilidadeCaracterisitcasAbate(bool Modal);
    // Modal: the clock check, then the window shown modally and released. Modeless: shown, and
    // released once it has been closed (a closed window cannot be shown again by the host).
    void ExibeJanelaRelatorio(std::unique_ptr<QWidget> window, bool Modal);
    // Releases the open R214 windows first, as they use the dialogs and the session module,
    // then the dialogs and the module.
    void LibExit();
    // At unload: what LibExit releases, then the application object when it is the library's.
    void unload();

    session::TGlobal_Library* Global_Library() const { return m_globalLibrary.get(); }
    search::TF_PesquisaGlobal7* F_PesquisaGlobal7() const { return m_pesquisaGlobal7.get(); }
    search::TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report() const { return m_pesquisaGlobal7Report.get(); }
    // The R214 window of the latest call that is still open; null when none is.
    QWidget* F_RRastreabilidadeCaracterisitcasAbate() const { return m_reportWindow; }
    // Throws when the session module is gone (after LibExit) or was never made.
    session::TGlobal_Library& globalLibrary() const;

    void setClocks(Clocks clocks) { m_clocks = std::move(clocks); }

private:
    Library();
    Library(const Library&) = delete;
    void releaseOpenWindows();
    void followOpenWindows();

    Clocks m_clocks;
    std::unique_ptr<QApplication> m_ownedApplication;
    std::unique_ptr<session::TGlobal_Library> m_globalLibrary;
    std::unique_ptr<search::TF_PesquisaGlobal7> m_pesquisaGlobal7;
    std::unique_ptr<search::TF_PesquisaGlobal7Report> m_pesquisaGlobal7Report;
    // Modeless windows in the order they were opened; each deletes itself once closed.
    std::vector<QPointer<QWidget>> m_modelessWindows;
    QPointer<QWidget> m_reportWindow;
};

// True when the two clocks differ by more than 0.125 day (3 hours) either way.
bool clocksDiffer(double server, double local);

inline constexpr const char* clockWarning = "Data/hora do servidor é muito diferente do computador local.";

}  // namespace r214::library
