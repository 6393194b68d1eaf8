/*
 * Chooses a column's field type: the first matching rule wins, so order matters.
 */
#include "data/map_rules.h"

namespace r214::data {

namespace {

// A negative bound sets no limit: with min 5 and max -1, 38 passes and 4 does not.
bool within(int value, int min, int max) {
    return (min < 0 || value >= min) && (max < 0 || value <= max);
}

}  // namespace

bool MapRule::matches(const ColumnType& column) const {
    return column.type == sourceType && within(column.precision, precisionMin, precisionMax) &&
           within(column.scale, scaleMin, scaleMax);
}

DataType mapColumnType(const ColumnType& column, const std::vector<MapRule>& rules) {
    for (const MapRule& rule : rules)
        if (rule.matches(column)) return rule.targetType;
    return column.type;
}

}  // namespace r214::data
