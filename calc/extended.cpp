#include "extended.h"

#include <cfenv>

namespace horavant {

void InitFloatingPointEnvironment() {
    // fninit empties the x87 stack and clears its flags; the control word
    // 0x037F then means: all faults masked, 64-bit precision, to nearest.
    unsigned short control = 0x037F;
    asm volatile("fninit\n\tfldcw %0" : : "m"(control));
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
}

namespace detail {
void RaiseInvalidOp() { throw EInvalidOp(); }
void RaiseOverflow() { throw EOverflow(); }
void RaiseZeroDivide() { throw EZeroDivide(); }
}  // namespace detail

}  // namespace horavant
