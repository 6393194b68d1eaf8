#pragma once

#include "data/column_type.h"

#include <vector>

namespace r214::data {

// One type-mapping rule of a connection: columns of sourceType whose precision and scale lie in
// the inclusive bounds are read as targetType. A rule without bounds takes every precision and
// scale.
struct MapRule {
    DataType sourceType;
    DataType targetType;
    int precisionMin = -1;
    int precisionMax = -1;
    int scaleMin = -1;
    int scaleMax = -1;

    bool matches(const ColumnType& column) const;
};

// The field type of a column under a connection's rules; without a matching rule, the type the
// declaration itself gives (whole numbers as 64-bit, decimals as doubles, dates as date-times).
DataType mapColumnType(const ColumnType& column, const std::vector<MapRule>& rules);

}  // namespace r214::data
