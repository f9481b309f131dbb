#pragma once
// An iCalendar (RFC 5545) file of a projection: one event per line, so that
// projected dates can be carried into a calendar program.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "export/export_buffer.h"
#include "form/handlers.h"
#include "projection/cycles.h"

namespace horavant {

// The key of a run's UIDs: every input that Run reads, as the texts and
// choices stand (the keyword box only as far as it asks for the tangent).
std::string IcsRunKey(const TRunInputs& inputs);

// Text value escaping: backslash, semicolon, comma and line breaks.
std::string IcsEscapeText(std::string_view text);

// One content line, folded at 75 octets (never inside a UTF-8 sequence), with
// CRLF line ends.
std::string IcsContentLine(std::string_view line);

// The opening of a calendar and its properties: PRODID names the product
// ("cycle projection"), and a count of lines left out, when not 0, stands in
// X-HORAVANT-COMMENT. Events follow, then kIcsCalendarEnd.
std::string IcsCalendarStart(std::string_view product, std::size_t omitted);
inline constexpr std::string_view kIcsCalendarEnd = "END:VCALENDAR\r\n";

// The UID prefix of a key: a stable hash, as 16 hexadecimal digits.
std::string IcsUidPrefix(std::string_view key);

// An all-day event on the date of day; empty outside the years 1 to 9999.
std::string IcsAllDayEvent(std::string_view uid, std::string_view stamp, TSerialDateTime day,
                           std::string_view summary, std::string_view description);

// Counts the lines that a calendar leaves out, so that the count can stand in
// the calendar's properties, ahead of the events.
class TIcsOmittedCounter : public TCycleList {
public:
    void Clear() override { omitted_ = 0; }
    void Append(const TCycleLine& line) override {
        if (!CalendarPartsOf(line)) ++omitted_;
    }
    std::size_t Omitted() const { return omitted_; }

private:
    std::size_t omitted_ = 0;
};

// Writes the calendar of a projection as it is made: one event per line, the
// header line's start an event of its own; values outside years 1 to 9999 are
// left out and counted in the calendar's comment property (whose count is
// given ahead, see TIcsOmittedCounter). Clear writes the calendar's
// properties, Finish closes it; a projection that fails part-way leaves it
// unclosed, so that no reader takes it for a whole one.
//
// runKey identifies the run (its inputs): the same run exported again gets
// the same UIDs, so a calendar updates its events instead of doubling them.
// stampUtc is DTSTAMP, as YYYYMMDDTHHMMSSZ.
class TIcsCalendarStream : public TCycleList {
public:
    TIcsCalendarStream(TOutputBuffer& out, const TCycleOptions& options, std::string_view runKey,
                       std::string stampUtc, std::size_t omitted);

    void Clear() override;
    void Append(const TCycleLine& line) override;
    void Finish();
    // A projection in sessions states its counting convention ("XNYS
    // sessions, day 0") in the property X-HORAVANT-CALENDAR; set before Clear.
    void StateCountingConvention(std::string convention) { convention_ = std::move(convention); }

private:
    TOutputBuffer& out_;
    std::string convention_;
    std::string mode_;
    std::string uidPrefix_;
    std::string stamp_;
    std::size_t omitted_;
    std::size_t index_ = 0;
    bool started_ = false;
};

// The current UTC time as YYYYMMDDTHHMMSSZ, for DTSTAMP.
std::string IcsUtcStampNow();

// A fixed clock's time written as a DTSTAMP, as if it were UTC: a run with a
// fixed clock gives the same file every time, whatever the time zone.
std::string IcsStampOf(const TLocalTime& time);

}  // namespace horavant
