/*
 * Builds the message for settings that would overflow the map's 32-bit values, choosing the field
 * label or product by the problem's kind alone.
 */
#include "dialog/SettingsRangeMessage.h"

namespace morvane {
namespace {

// The value at fault, named by the labels of the fields it is made of.
const char* valueName(RangeProblemKind kind) {
    switch (kind) {
        case RangeProblemKind::BrushCount:
            return "The brush count";
        case RangeProblemKind::ColumnSampling:
            return "Fields X";
        case RangeProblemKind::RowSampling:
            return "Fields Y";
        case RangeProblemKind::GridWidth:
            return "Fields X x Units X";
        case RangeProblemKind::GridDepth:
            return "Fields Y x Units Y";
        case RangeProblemKind::HeightSpan:
            return "Z hi - Z low";
        case RangeProblemKind::SmoothedHeight:
            return "Z hi or Z low";
        // Shares the return after the switch, which also serves a value outside the enumerators.
        // With no default case, a compiler can warn when a new kind has no label.
        case RangeProblemKind::BrushBottom:
            break;
    }
    return "Units Z";
}

}  // namespace

std::string settingsRangeMessage(const SettingsRangeProblem& problem) {
    return std::string("Settings out of range.\n\n") + valueName(problem.kind) +
           " would leave the 32-bit range of map values.";
}

}  // namespace morvane
