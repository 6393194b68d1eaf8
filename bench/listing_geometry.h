#pragma once

// The carcass listing's geometry, in micrometres from the left margin.
inline constexpr int listingColumnLefts[] = {1323, 12963, 55562, 96576, 138381, 179920, 220935, 234431, 260351};
inline constexpr int listingColumnWidths[] = {8996, 39443, 38648, 38640, 38109, 37854, 11090, 21160, 22487};
inline constexpr int listingRuleXs[] = {0, 12171, 54507, 95784, 137057, 178337, 219610, 233366, 258764, 284163};
