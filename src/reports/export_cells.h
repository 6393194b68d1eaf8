#pragma once

#include "data/column_type.h"
#include "data/result_cursor.h"

#include <QByteArray>
#include <optional>

namespace r214::reports {

// The quick way of the listing's cells from the engine to the file: no allocation and no
// locale per cell. Each function gives exactly what the general way (through QVariant, QString
// and QLocale) gives for the same value, or declines, and the cell then goes the general way.

// A text value as the query hands it on: Text of a text or untyped column, valid UTF-8 not
// starting with a byte order mark (which the general way keeps byte for byte).
std::optional<QByteArrayView> plainText(const data::CellView& cell, data::DataType type);

// The length in UTF-16 units, a QString's, of valid UTF-8.
int utf16Length(QByteArrayView utf8);

// A number as the query hands it on, read as a double as QVariant::toDouble reads it: Integer
// of a numeric or untyped column (within an int's range for the small whole types), Real of a
// decimal or untyped one.
std::optional<double> plainNumber(const data::CellView& cell, data::DataType type);

// Appends a finite value rounded half away from zero to `decimals` places (at most 6), with
// `decimalMark` and no grouping and never "-0": what report::formatNumber writes with
// QLocale::c() for the masks "0", "0.00", ... Declines, appending nothing, where it could
// differ: from 1e12 units on (ten billion with two decimals), and what is not finite.
bool appendFixed(QByteArray& out, double value, int decimals, char decimalMark);

// "HH:MM:SS" with hours below 24, the form the carcass query gives a time of day in, which the
// general way gives back as it is.
bool isPlainTime(QByteArrayView text);

// The last value of a column that went the general way and what it became: a value repeated
// row after row, such as the slaughter day, is converted once.
template <typename Made>
class RepeatedCell {
public:
    const Made* find(const data::CellView& cell) const {
        if (!m_made || cell.kind != m_kind || cell.kind == data::CellView::Kind::Other) return nullptr;
        const bool same = cell.kind == data::CellView::Kind::Text       ? cell.text == QByteArrayView(m_text)
                          : cell.kind == data::CellView::Kind::Integer ? cell.integer == m_integer
                          : cell.kind == data::CellView::Kind::Real    ? cell.real == m_real
                                                                        : true;
        return same ? &*m_made : nullptr;
    }
    const Made& remember(const data::CellView& cell, Made made) {
        m_kind = cell.kind;
        m_integer = cell.integer;
        m_real = cell.real;
        m_text = cell.text.toByteArray();
        m_made = std::move(made);
        return *m_made;
    }

private:
    data::CellView::Kind m_kind = data::CellView::Kind::Other;
    qint64 m_integer = 0;
    double m_real = 0;
    QByteArray m_text;
    std::optional<Made> m_made;
};

}  // namespace r214::reports
