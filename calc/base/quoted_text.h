#pragma once
// A piece of a user's file as an error message quotes it.
#include <cstddef>
#include <string>
#include <string_view>

namespace horavant {

// The longest piece a message quotes, in bytes.
inline constexpr std::size_t kMaxQuotedBytes = 40;

// text in double quotes, cut after kMaxQuotedBytes bytes with "..." added,
// each byte that does not print (a control byte, DEL, a byte outside a valid
// UTF-8 sequence) written as \xNN: "2024-07-0\x00" for a stray NUL.
std::string QuotedExcerpt(std::string_view text);

}  // namespace horavant
