// The preview window's export button: the report's rows as a spreadsheet, written by the
// report's maker, which alone knows its rows.
#include "forms/button_pictures.h"
#include "forms/command_button.h"
#include "forms/preview7.h"
#include "session/preferences.h"

#include <QDir>
#include <QFileDialog>

namespace r214::forms {

namespace {

const QString xlsxFilter = QStringLiteral("Pasta de trabalho do Excel (*.xlsx)");
const QString csvFilter = QStringLiteral("Arquivo CSV (*.csv)");

}  // namespace

void TCF_Preview7::buildExport() {
    B_Exporta = pictureButton(this, ToolBar1, "B_Exporta", QRect(B_SalvaPdf->geometry().right() + 1, 2, 65, 50),
                              QStringLiteral("E&xportar"),
                              QStringLiteral("Exportar a listagem e os resumos para planilha (XLSX ou CSV)"), exportPicture(),
                              B_Sair->font(), [this] { B_ExportaClick(); });
    B_Exporta->hide();
}

void TCF_Preview7::setExport(const QString& defaultName, ExportWriter writer) {
    m_exportName = defaultName;
    m_exportWriter = std::move(writer);
    B_Exporta->setVisible(bool(m_exportWriter));
}

void TCF_Preview7::B_ExportaClick() {
    if (!m_exportWriter) return;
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
    const QString path = dialog.selectedFiles().first();
    m_exportWriter(path);
    session::rememberSaveFolder(path);
    L_Status->setText(QStringLiteral("Exportado para %1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace r214::forms
