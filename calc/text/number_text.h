#pragma once
// Number and count texts, with the decimal mark of the current regional formats.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/extended.h"

namespace horavant {

// Reads a decimal number into an extended value. Raises EConvertError
// "'<text>' is not a valid floating point value".
Extended NumberFromText(std::string_view text);

// General format with 15 significant digits.
std::string NumberToText(Extended value);
void AppendNumberText(std::string& out, Extended value);

// Room for WriteNumberText: the longest text ("-1.23456789012345E-4951" has
// 23 characters) and a slack it may write past it.
inline constexpr std::size_t kNumberTextRoom = 32;

// Writes NumberToText(value) at out, which has room for kNumberTextRoom
// characters (of which those past the text are scratch); returns its length.
std::size_t WriteNumberText(char* out, Extended value);
// The same for a whole number, without going through the extended value:
// the text of static_cast<Extended>(value).
std::size_t WriteWholeNumberText(char* out, int64_t value);

// Reads a 32-bit signed count, decimal or hexadecimal ($, x, 0x). Raises
// EConvertError "'<text>' is not a valid integer value".
int32_t CountFromText(std::string_view text);

// Letters a to z become A to Z; every other character is copied.
std::string AsciiUpperCase(std::string_view text);

}  // namespace horavant
