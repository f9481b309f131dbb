#pragma once
// The hours of a calendar's sessions, as text lines, CSV rows or a JSON
// array.
#include "export/export_buffer.h"
#include "export/export_records.h"
#include "sessions/calendars.h"

namespace horavant {

// The sessions in [from, to] with their hours in the exchange's time zone.
// Text: the line "Calendar: XNYS session hours, America/New_York time", then
// a line per session: YYYY-MM-DD, a tab, the spans (09:30-12:00 13:00-16:00),
// a tab, the UTC offset at the open (UTC-05:00) and, for a day with hours of
// its own, a tab and why ("early close (December 24)"). CSV and JSON: the
// columns date, hours, open, close (YYYY-MM-DDTHH:MM:SS with the UTC
// offset), utcOffset and note. Raises EConvertError when the calendar has no
// session hours.
void WriteSessionHoursList(TOutputBuffer& out, TOutputFormat format, const TTradingCalendar& calendar,
                           TSerialDay from, TSerialDay to);

}  // namespace horavant
