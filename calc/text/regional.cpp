#include "regional.h"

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

void ReadRegionalFormats() { SetCurrentRegionalFormats(RegionalFormatsFromItems(LocaleItemsFromPosix(ReadPosixLocaleItems()))); }

}  // namespace horavant
