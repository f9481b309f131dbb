#pragma once
// An iCalendar (RFC 5545) file of a projection: one event per line, so that
// projected dates can be carried into a calendar program.
#include <cstddef>
#include <string>
#include <string_view>

#include "cycles.h"

namespace horavant {

// The name of the projection that decides the offsets, by the options'
// precedence: "square roots", "square of nine", "tangent", "natural squares"
// or "equal steps".
std::string ProjectionModeName(const TCycleOptions& options);

// Text value escaping: backslash, semicolon, comma and line breaks.
std::string IcsEscapeText(std::string_view text);

// One content line, folded at 75 octets (never inside a UTF-8 sequence), with
// CRLF line ends.
std::string IcsContentLine(std::string_view line);

// Collects the lines of a projection and writes the calendar. The header
// line's start becomes an event of its own; values outside years 1 to 9999
// are left out and counted in the calendar's comment property.
class TIcsCalendarWriter : public TCycleSink {
public:
    // runKey identifies the run (its inputs): the same run exported again
    // gets the same UIDs, so a calendar updates its events instead of
    // doubling them. stampUtc is DTSTAMP, as YYYYMMDDTHHMMSSZ.
    TIcsCalendarWriter(const TCycleOptions& options, std::string_view runKey, std::string stampUtc);

    void Append(const TCycleLine& line) override;

    // The whole file.
    std::string Finish() const;
    std::size_t Omitted() const { return omitted_; }

private:
    std::string mode_;
    std::string uidPrefix_;
    std::string stamp_;
    std::string events_;
    std::size_t index_ = 0;
    std::size_t omitted_ = 0;
};

// The current UTC time as YYYYMMDDTHHMMSSZ, for DTSTAMP.
std::string IcsUtcStampNow();

}  // namespace horavant
