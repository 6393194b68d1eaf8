// The preview window's export button: the report's rows as a spreadsheet, written by the
// report's maker, which alone knows its rows.
#include "forms/button_pictures.h"
#include "forms/command_button.h"
#include "forms/error_display.h"
#include "forms/preview7.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace r214::forms {

namespace {

const QString xlsxFilter = QStringLiteral("Pasta de trabalho do Excel (*.xlsx)");
const QString csvFilter = QStringLiteral("Arquivo CSV (*.csv)");

}  // namespace

void TCF_Preview7::buildExport() {
    B_Exporta = new QToolButton(ToolBar1);
    B_Exporta->setObjectName(QStringLiteral("B_Exporta"));
    B_Exporta->setGeometry(B_SalvaPdf->geometry().right() + 1, 2, 65, 50);
    B_Exporta->setAutoRaise(true);
    B_Exporta->setFocusPolicy(Qt::NoFocus);
    B_Exporta->setText(QStringLiteral("E&xportar"));
    B_Exporta->setToolTip(QStringLiteral("Exportar a listagem e os resumos para planilha (XLSX ou CSV)"));
    B_Exporta->setIcon(exportPicture());
    B_Exporta->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Exporta->setIconSize(QSize(20, 20));
    B_Exporta->setFont(B_Sair->font());
    paintNavy(B_Exporta, QPalette::ButtonText);
    B_Exporta->hide();
    connect(B_Exporta, &QToolButton::clicked, this, guarded([this] { B_ExportaClick(); }));
}

void TCF_Preview7::setExport(const QString& defaultName, ExportWriter writer) {
    m_exportName = defaultName;
    m_exportWriter = std::move(writer);
    B_Exporta->setVisible(bool(m_exportWriter));
}

void TCF_Preview7::B_ExportaClick() {
    if (!m_exportWriter) return;
    QFileDialog dialog(this, QStringLiteral("Exportar"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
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
    L_Status->setText(QStringLiteral("Exportado para %1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace r214::forms
