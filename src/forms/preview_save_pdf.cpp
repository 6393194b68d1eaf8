// The preview window's PDF button and Ctrl+S: the pages on view saved as a PDF file, proposed
// under the report's file name in the folder last saved into.
#include "forms/button_pictures.h"
#include "forms/command_button.h"
#include "forms/error_display.h"
#include "forms/preview7.h"
#include "session/preferences.h"

#include <QDir>
#include <QFileDialog>

namespace r214::forms {

void TCF_Preview7::buildSavePdf() {
    B_SalvaPdf = pictureButton(this, ToolBar1, "B_SalvaPdf", QRect(Panel4->geometry().right() + 9, 2, 65, 50),
                               QStringLiteral("Salvar PDF"), QStringLiteral("Salvar o relatório em PDF (Ctrl+S)"), pdfPicture(),
                               B_Sair->font(), [this] { B_SalvaPdfClick(); });

    SalvarPdf1 = new QAction(QStringLiteral("Salvar PDF ..."), this);
    SalvarPdf1->setObjectName(QStringLiteral("SalvarPdf1"));
    SalvarPdf1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SalvarPdf1->setShortcutContext(Qt::WindowShortcut);
    addAction(SalvarPdf1);  // the short-cut works wherever the focus is in the window
    PopupMenu1->insertAction(PopupMenu1->findChild<QAction*>(QStringLiteral("N1")), SalvarPdf1);
    connect(SalvarPdf1, &QAction::triggered, this, guarded([this] { SalvarPdf1Click(); }));
}

void TCF_Preview7::B_SalvaPdfClick() {
    const report::Report* report = ppViewer1->report();
    if (!report) return;
    setActionMessage();
    QFileDialog dialog(this, QStringLiteral("Salvar PDF"), session::saveFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Documento PDF (*.pdf)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(report->page.proposedFileName() + QStringLiteral(".pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    ppViewer1->savePdf(path);
    session::rememberSaveFolder(path);
    setActionMessage(QStringLiteral("PDF gravado em %1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace r214::forms
