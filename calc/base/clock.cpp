#include "base/clock.h"

#include <chrono>
#include <ctime>

#include "base/errors.h"
#include "base/extended.h"

namespace horavant {
namespace {

TLocalTime SystemLocalTime() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return TLocalTime{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                      static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_hour),
                      static_cast<uint16_t>(local.tm_min), static_cast<uint16_t>(local.tm_sec),
                      static_cast<uint16_t>(ms % 1000)};
}

TClockSource& Source() {
    static TClockSource source;
    return source;
}

}  // namespace

void SetClockSource(TClockSource source) { Source() = std::move(source); }

TLocalTime ReadLocalClock() { return Source() ? Source()() : SystemLocalTime(); }

TSerialDateTime CurrentDateTime() {
    const TLocalTime now = ReadLocalClock();
    const auto date = SerialFromCalendarDate(now.Year, now.Month, now.Day);
    if (!date) throw EConvertError("Invalid argument to date encode");
    const auto time = SerialFromClockTime(now.Hour, now.Minute, now.Second, now.Millisecond);
    if (!time) throw EConvertError("Invalid argument to time encode");
    return StoreDouble(static_cast<Extended>(*date) + static_cast<Extended>(*time));
}

int CurrentYear() { return ReadLocalClock().Year; }

}  // namespace horavant
