#pragma once
// Date-time texts written under a pattern of the pattern language, under the
// current regional formats; the pattern "C" is the text every result shows.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/serial_date.h"

namespace horavant {

// Longest text a pattern produces; longer output is cut here.
inline constexpr std::size_t kMaxDateTimeTextLength = 256;

// Writes a value under a pattern of the pattern language.
std::string FormatDateTimePattern(std::string_view pattern, TSerialDateTime value);

// The short date and, unless hour, minute and second are all 0, a space and
// the long time: the pattern "C".
std::string DateTimeToText(TSerialDateTime value);

// Appends DateTimeToText(value) to out (for the hot loops that reuse a buffer).
void AppendDateTimeText(std::string& out, TSerialDateTime value);

// Room for WriteDateTimeText: the longest text and a slack it may write past it.
inline constexpr std::size_t kDateTimeTextRoom = kMaxDateTimeTextLength + 32;

// Writes DateTimeToText(value) at out, which has room for kDateTimeTextRoom
// characters (of which those past the text are scratch); returns its length.
std::size_t WriteDateTimeText(char* out, TSerialDateTime value);
// The same for the value whose SplitSerialDateTime parts are given, for a
// caller that needs the parts too.
std::size_t WriteDateTimeText(char* out, const TDecodedDateTime& parts);

}  // namespace horavant
