#pragma once

#include "forms/export_job.h"
#include "forms/find_box.h"
#include "forms/num_edit.h"
#include "report/viewer/page_viewer.h"
#include "report/viewer/text_finder.h"
#include "report/viewer/thumbnail_strip.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

namespace r214::forms {

// The preview window: one report on screen with paging, zoom, printing and page thumbnails.
// The report is produced when the page field first takes the focus, which it does as the
// window opens.
class TCF_Preview7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget* owner = nullptr);
    ~TCF_Preview7() override;

    // Shows the window modally on the report and returns when the user closes it.
    void Execute(report::Report& Report);

    QFrame* ToolBar1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QFrame* ToolButton7;
    QFrame* Panel4;
    QFrame* Panel2;
    QLabel* Label2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    TNumEdit* NumEdit1;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QFrame* Panel3;
    QLabel* Label3;
    QComboBox* AdrockComboBox1;
    report::PageViewer* ppViewer1;
    report::ThumbnailStrip* Thumbnails;
    QFrame* Panel1;
    QLabel* L_Status;    // the viewer's: the page on view and the count
    QLabel* L_Zoom;      // a zoom the list has no item for, as its percentage
    QLabel* L_Mensagem;  // what the last action did, until the next action
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Sair1;

    // Finding in the pages (preview_find.cpp).
    QFrame* Panel5;
    QLabel* Label5;
    FindBox* edtLocalizar;
    QLabel* L_Localizar;  // in the status line, beside L_Status
    QAction* Localizar1;
    QAction* LocalizarProxima1;
    QAction* LocalizarAnterior1;
    report::TextFinder* Localizador;
    // Toggles beside the box, also in the menu, kept with the preferences: every occurrence on
    // the page marked or only the current one; whole words only.
    QAction* MarcarTodas1;
    QAction* PalavraInteira1;
    QToolButton* B_MarcarTodas;
    QToolButton* B_PalavraInteira;

    // Saving the pages on view as a PDF (preview_save_pdf.cpp).
    QToolButton* B_SalvaPdf;
    QAction* SalvarPdf1;

    // Exporting the report's rows (preview_export.cpp): the button, and in the status line
    // while an export runs, its progress and the button that cancels it (as Escape does).
    QToolButton* B_Exporta;
    QLabel* L_Exportacao;
    QToolButton* B_CancelaExportacao;
    using ExportStarter = std::function<std::unique_ptr<ExportJob>(const QString& path)>;
    // Offers the export: the name the save dialog proposes, without suffix, and what starts the
    // export to the chosen file, XLSX or CSV after its suffix. Until then the button is hidden.
    void setExport(const QString& defaultName, ExportStarter starter);
    bool exporting() const { return bool(m_export); }

    bool executed() const { return Executed; }

    // Every action replaces the message of the action before; one with nothing to say clears it.
    void setActionMessage(const QString& message = {}) { L_Mensagem->setText(message); }

    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void SpeedButton3Click() { ppViewer1->firstPage(); }
    void SpeedButton4Click() { ppViewer1->priorPage(); }
    void SpeedButton5Click() { ppViewer1->nextPage(); }
    void SpeedButton6Click() { ppViewer1->lastPage(); }
    void ppViewer1PageChange();
    void ppViewer1StatusChange() { L_Status->setText(ppViewer1->status()); }
    void AdrockComboBox1Change();
    void B_ImprimeClick();
    void B_SairClick() { close(); }
    void Imprime1Click() { B_Imprime->click(); }
    void Irparapgina1Click() { NumEdit1->setFocus(Qt::ShortcutFocusReason); }
    void Zoom1Click() { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }
    // Escape stops an export under way; otherwise it closes the window.
    void Sair1Click();
    void Localizar1Click();
    void LocalizarProxima1Click();
    void LocalizarAnterior1Click();
    void MarcarTodas1Click();
    void PalavraInteira1Click();
    void edtLocalizarLeave() { NumEdit1->setFocus(Qt::OtherFocusReason); }
    void B_ExportaClick();
    void B_CancelaExportacaoClick();
    void B_SalvaPdfClick();
    void SalvarPdf1Click() { B_SalvaPdf->click(); }

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window cancels an export under way.
    void done(int result) override;

private:
    void buildToolBar();
    void buildMenu();
    // Sets the viewer to the zoom chosen in the list, or the one outside it.
    void applyZoom();
    void stepZoom(int direction);
    // A zoom past the list's items: none of them chosen.
    void zoomOutsideList(int percentage);
    // The zoom chosen: a list item, or the percentage outside the list.
    QString zoomText() const;
    void buildFind();
    void buildExport();
    void buildSavePdf();
    // Writes the next slice of the export under way and, unless it is complete, asks for the next.
    void exportSlice();
    void endExport(const QString& status);

    bool Executed = false;
    QString m_exportName;
    ExportStarter m_exportStarter;
    std::unique_ptr<ExportJob> m_export;  // while an export runs
    QString m_exportPath;
    QTimer m_exportSlices;
};

// The preview window most recently made by a report window; null once that window is gone.
extern QPointer<TCF_Preview7> CF_Preview7;

// The one way a preview window is made: a new window over owner (none: the application's),
// named in CF_Preview7 and given to prepare, shows the report modally and is released when the
// user closes it, also when showing fails. The report must outlive the call.
void previewReport(report::Report& Report, QWidget* owner, const std::function<void(TCF_Preview7&)>& prepare = {});

}  // namespace r214::forms
