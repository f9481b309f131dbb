/*
 * Resets the floating-point unit as a processor fault is built, and completes error messages.
 */
#include "base/errors.h"

#include "base/extended.h"

namespace horavant {

EExternal::EExternal(std::string message) : Exception(std::move(message)) { InitFloatingPointEnvironment(); }

void RaiseWithPlace(std::string_view place) {
    try {
        throw;
    } catch (Exception& e) {
        e.AddPlace(place);
        throw;
    }
}

std::string ErrorBoxText(const std::string& message) {
    // Compared unsigned: as a signed char, a UTF-8 byte such as 0xA9 would be negative and get no
    // period.
    if (message.empty() || static_cast<unsigned char>(message.back()) <= 0x2E) return message;
    return message + '.';
}

}  // namespace horavant
