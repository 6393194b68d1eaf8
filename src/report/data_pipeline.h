#pragma once

#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace r214::data {
class Query;
}

namespace r214::report {

// A cursor over the rows a report prints. After the last row it keeps answering with the last
// row's values, so a page header or summary printed past the end still reads the run's data.
class DataPipeline {
public:
    virtual ~DataPipeline() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int recordCount() const = 0;
    // Whether the pipeline can go back to a row it has passed, and where it stands; only a
    // pipeline that can is moved back, to a row it stood on.
    virtual bool revisitable() const { return false; }
    virtual int position() const { return 0; }
    virtual void moveTo(int) {}
    // A field's value in the row the pipeline stands on, null for a field it lacks; valid until
    // the pipeline moves (every text of every row reads one: no copy is made for it).
    virtual const QVariant& value(const QString& field) const = 0;
};

// A pipeline over an open query of the data-access layer, with the field names it offers.
class QueryPipeline : public DataPipeline {
public:
    QueryPipeline(QString name, data::Query& query, QStringList fields);

    const QString& name() const { return m_name; }
    const QStringList& fields() const { return m_fields; }

    void first() override;
    void next() override;
    bool eof() const override;
    int recordCount() const override;
    // A whole result, or a forward one that keeps the rows it reads.
    bool revisitable() const override;
    int position() const override;
    void moveTo(int row) override;
    const QVariant& value(const QString& field) const override;

private:
    QString m_name;
    // The caller's query (a report window's data set), which outlives the pipeline.
    data::Query& m_query;
    QStringList m_fields;
    // Where each field asked for stands in the query, as the template spells it, for the query's
    // current opening: a page asks for every field of every row.
    mutable std::vector<std::pair<QString, int>> m_columns;
    mutable int m_columnsOpening = -1;
};

}  // namespace r214::report
