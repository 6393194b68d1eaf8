// The preview window's export button: the report's rows as a spreadsheet, written by the
// report's maker, which alone knows its rows, a slice at a time while the window stays live.
#include "data/error.h"
#include "forms/button_pictures.h"
#include "forms/command_button.h"
#include "forms/error_display.h"
#include "forms/messages.h"
#include "forms/preview7.h"
#include "session/preferences.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>

namespace r214::forms {

namespace {

const QString xlsxFilter = QStringLiteral("Pasta de trabalho do Excel (*.xlsx)");
const QString csvFilter = QStringLiteral("Arquivo CSV (*.csv)");

// Rows per slice: a few milliseconds of work, so that paints and keys wait no longer.
constexpr int rowsPerSlice = 1000;

}  // namespace

void TCF_Preview7::buildExport() {
    B_Exporta = pictureButton(this, ToolBar1, "B_Exporta", QRect(B_SalvaPdf->geometry().right() + 1, 2, 65, 50),
                              QStringLiteral("E&xportar"),
                              QStringLiteral("Exportar a listagem e os resumos para planilha (XLSX ou CSV)"), exportPicture(),
                              B_Sair->font(), [this] { B_ExportaClick(); });
    B_Exporta->hide();

    L_Exportacao = new QLabel(Panel1);
    L_Exportacao->setObjectName(QStringLiteral("L_Exportacao"));
    L_Exportacao->setFont(L_Status->font());
    B_CancelaExportacao = commandButton(Panel1, "B_CancelaExportacao", QStringLiteral("Cancelar"), QRect());
    B_CancelaExportacao->setToolTip(QStringLiteral("Cancelar a exportação (Esc)"));
    B_CancelaExportacao->setFixedHeight(15);
    auto* statusLine = static_cast<QHBoxLayout*>(Panel1->layout());
    statusLine->addWidget(L_Exportacao);
    statusLine->addWidget(B_CancelaExportacao);
    L_Exportacao->hide();
    B_CancelaExportacao->hide();
    connect(B_CancelaExportacao, &QToolButton::clicked, this, guarded([this] { B_CancelaExportacaoClick(); }));

    m_exportSlices.setSingleShot(true);
    m_exportSlices.setInterval(0);
    connect(&m_exportSlices, &QTimer::timeout, this, [this] { exportSlice(); });
}

void TCF_Preview7::setExport(const QString& defaultName, ExportStarter starter) {
    m_exportName = defaultName;
    m_exportStarter = std::move(starter);
    B_Exporta->setVisible(bool(m_exportStarter));
}

void TCF_Preview7::B_ExportaClick() {
    if (!m_exportStarter || m_export) return;
    setActionMessage();
    QFileDialog dialog(this, QStringLiteral("Exportar"), session::saveFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({xlsxFilter, csvFilter});
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(m_exportName + QStringLiteral(".xlsx"));
    // The proposed name follows the chosen format.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, this](const QString& filter) {
        const QString suffix = filter == csvFilter ? QStringLiteral("csv") : QStringLiteral("xlsx");
        dialog.setDefaultSuffix(suffix);
        dialog.selectFile(m_exportName + u'.' + suffix);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    m_exportPath = dialog.selectedFiles().first();
    m_export = m_exportStarter(m_exportPath);
    B_Exporta->setEnabled(false);
    L_Exportacao->show();
    B_CancelaExportacao->show();
    // The first slice now: a small report is exported before the click returns.
    exportSlice();
}

void TCF_Preview7::exportSlice() {
    if (!m_export) return;
    bool more = false;
    try {
        more = m_export->writeMore(rowsPerSlice);
    } catch (const std::exception& error) {
        // A slice runs from a timer, outside any handler: the failure is shown here, once the
        // job, over, has taken away what it wrote.
        const QString message = data::messageForUser(error);
        endExport(QString());
        showMessage(MessageKind::Error, message);
        return;
    }
    if (more) {
        L_Exportacao->setText(m_export->progress());
        m_exportSlices.start();
        return;
    }
    session::rememberSaveFolder(m_exportPath);
    endExport(QStringLiteral("Exportado para %1").arg(QDir::toNativeSeparators(m_exportPath)));
}

void TCF_Preview7::endExport(const QString& status) {
    m_exportSlices.stop();
    m_export.reset();
    L_Exportacao->clear();
    L_Exportacao->hide();
    B_CancelaExportacao->hide();
    B_Exporta->setEnabled(true);
    setActionMessage(status);
}

void TCF_Preview7::B_CancelaExportacaoClick() {
    if (m_export) endExport(QStringLiteral("Exportação cancelada"));
}

void TCF_Preview7::Sair1Click() {
    if (m_export)
        B_CancelaExportacao->click();
    else
        B_Sair->click();
}

void TCF_Preview7::done(int result) {
    if (m_export) endExport(QString());
    QDialog::done(result);
}

}  // namespace r214::forms
