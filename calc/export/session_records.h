#pragma once
// The outputs of trading calendars: lists of sessions and of holidays, as
// text lines, CSV rows or a JSON array.
#include <vector>

#include "export/export_buffer.h"
#include "export/export_records.h"
#include "sessions/calendars.h"

namespace horavant {

// One session per line as YYYY-MM-DD; csv: the column date; json: objects
// {"date": ...}.
void WriteSessionList(TOutputBuffer& out, TOutputFormat format, const std::vector<TSerialDay>& sessions);

// One closed weekday per line as YYYY-MM-DD, a tab, its name; csv: the
// columns date, name; json: objects {"date": ..., "name": ...}.
void WriteHolidayList(TOutputBuffer& out, TOutputFormat format, const std::vector<THoliday>& holidays);

}  // namespace horavant
