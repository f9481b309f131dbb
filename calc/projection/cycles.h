#pragma once
// The cycle projection: a start carried through cycles 1 to count.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/serial_date.h"

namespace horavant {

struct TCycleOptions {
    bool NaturalSquares = false;
    bool SquareOfNine = false;
    bool SquareRoots = false;
    bool Tangent = false;
};

// How a projection writes its lines: the header is kCycleHeaderLabel and the
// start's text; a cycle's line is its label, kCycleLabelGap and its date text.
inline constexpr std::string_view kCycleHeaderLabel = "Starting Date:  ";
inline constexpr std::string_view kCycleLabelGap = "      ";

// One line of a projection, with the parts it was made of, so that a front
// end can show the line or export the values. The views live until Append
// returns.
struct TCycleLine {
    int32_t Cycle;              // 0 for the header, else the cycle number x
    std::string_view Label;     // "" for the header, else x or x squared as text
    TSerialDateTime Value;      // the start for the header, else the projected date-time
    std::string_view DateText;  // DateTimeToText of value
    std::string_view Line;      // the whole line as the list shows it
    // What the projection worked out on the way, for the writers of its
    // records; a line taken back from a list has neither. The parts are
    // SplitSerialDateTime of Value, the text Cycle in decimal.
    const TDecodedDateTime* Parts = nullptr;
    std::string_view CycleText = {};
};

// SplitCalendarDateTime of the line's value: its parts when its date lies in
// the years 1 to 9999, taken from those the projection worked out when the
// line has them.
inline std::optional<TDecodedDateTime> CalendarPartsOf(const TCycleLine& line) {
    return line.Parts ? SplitCalendarDateTime(line.Value, *line.Parts) : SplitCalendarDateTime(line.Value);
}

class TCycleSink {
public:
    virtual ~TCycleSink() = default;
    // Takes one line, or refuses it by raising EOutOfResources.
    virtual void Append(const TCycleLine& line) = 0;
};

// An output list for projections that Run empties before it fills it.
class TCycleList : public TCycleSink {
public:
    virtual void Clear() = 0;
};

// Appends the header "Starting Date:  <start>" and the lines of cycles 1 to
// count to output; does not empty it first. A failing cycle leaves the header
// and the lines of the cycles before it.
void ProjectCycles(TSerialDateTime start, int32_t count, double increment, int32_t direction, double baseNumber,
                   const TCycleOptions& options, TCycleSink& output);

// The name of the projection that decides the offsets, by the options'
// precedence: "square roots", "square of nine", "tangent", "natural squares"
// or "equal steps".
std::string ProjectionModeName(const TCycleOptions& options);

}  // namespace horavant
