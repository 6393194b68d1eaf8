#pragma once

#include "report/data_pipeline.h"

#include <QVariantMap>
#include <vector>

namespace r214::testing {

// A pipeline over rows held in memory; it counts the rows it has been moved over, and goes back
// to a row it has passed only when made revisitable.
class RowsPipeline : public report::DataPipeline {
public:
    explicit RowsPipeline(std::vector<QVariantMap> rows = {}, bool revisitable = false)
        : m_rows(std::move(rows)), m_revisitable(revisitable) {}

    void first() override { m_current = 0; }
    void next() override {
        if (m_current < int(m_rows.size())) {
            ++m_current;
            ++m_moves;
        }
    }
    bool eof() const override { return m_current >= int(m_rows.size()); }
    int recordCount() const override { return int(m_rows.size()); }
    bool revisitable() const override { return m_revisitable; }
    int position() const override { return m_current; }
    void moveTo(int row) override { m_current = row; }
    const QVariant& value(const QString& field) const override {
        static const QVariant none;
        if (m_rows.empty()) return none;
        const QVariantMap& row = m_rows[size_t(std::min(m_current, int(m_rows.size()) - 1))];
        const auto found = row.constFind(field);
        return found == row.constEnd() ? none : *found;
    }
    int moves() const { return m_moves; }

private:
    std::vector<QVariantMap> m_rows;
    bool m_revisitable;
    int m_current = 0;
    int m_moves = 0;
};

}  // namespace r214::testing
