#pragma once

#include "forms/export_job.h"
#include "report/saved_file.h"

#include <QIODevice>

namespace r214::testing {

// An export for the preview's tests: `lines` numbered lines written to a file that appears
// only when complete; counts the slices it was asked for.
class LineExport final : public forms::ExportJob {
public:
    LineExport(const QString& path, int lines, int* slices = nullptr) : m_file(path), m_lines(lines), m_slices(slices) {}

    bool writeMore(int rows) override {
        if (m_slices) ++*m_slices;
        for (int row = 0; row < rows && m_written < m_lines; ++row) m_file.device().write(QByteArray::number(++m_written) + '\n');
        if (m_written < m_lines) return true;
        m_file.commit();
        return false;
    }
    QString progress() const override { return QStringLiteral("Exportando… %1 de %2 linhas").arg(m_written).arg(m_lines); }

private:
    report::SavingFile m_file;
    int m_lines;
    int* m_slices;
    int m_written = 0;
};

}  // namespace r214::testing
