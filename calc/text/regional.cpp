#include "text/regional.h"

#include <utility>

namespace horavant {
namespace {

TRegionalFormats& Current() {
    static TRegionalFormats current = UnitedStatesFormats();
    return current;
}

unsigned long long generation = 0;

}  // namespace

TRegionalFormats UnitedStatesFormats() { return RegionalFormatsFromItems(UnitedStatesLocaleItems()); }

const TRegionalFormats& CurrentRegionalFormats() { return Current(); }

void SetCurrentRegionalFormats(TRegionalFormats formats) {
    Current() = std::move(formats);
    ++generation;
}

unsigned long long RegionalFormatsGeneration() { return generation; }

std::string MissingLocaleWarning(const std::string& locale) {
    return "the locale " + locale +
           " is not installed on this system: dates and numbers are read and written by the C locale's rules "
           "(month/day/year)";
}

std::string ReadRegionalFormats() {
    const TPosixLocaleItems posix = ReadPosixLocaleItems();
    SetCurrentRegionalFormats(RegionalFormatsFromItems(LocaleItemsFromPosix(posix)));
    return posix.MissingLocale.empty() ? std::string() : MissingLocaleWarning(posix.MissingLocale);
}

}  // namespace horavant
