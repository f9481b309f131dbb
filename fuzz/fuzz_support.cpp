// The set-up of every fuzz target, run by libFuzzer once before the inputs:
// the floating-point unit as the program sets it, and the clock fixed at
// 15 June 2026 09:30.
#include "base/clock.h"
#include "base/extended.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    horavant::InitFloatingPointEnvironment();
    horavant::SetClockSource([] { return horavant::TLocalTime{2026, 6, 15, 9, 30, 0, 0}; });
    return 0;
}
