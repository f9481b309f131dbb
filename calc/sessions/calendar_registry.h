#pragma once
// The calendar data files compiled into the program (data/CODE.txt), made
// into one list at build time.
#include <span>
#include <string_view>

namespace horavant {

struct TBuiltInCalendarFile {
    std::string_view Code;  // the file's name and its "calendar:" line
    std::string_view Text;  // the whole file
};

// Every built-in calendar, in the order of the files' "order:" lines.
std::span<const TBuiltInCalendarFile> BuiltInCalendarFiles();

}  // namespace horavant
