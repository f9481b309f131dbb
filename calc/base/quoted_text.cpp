#include "base/quoted_text.h"

#include <cstdio>

#include "base/text_helpers.h"

namespace horavant {

std::string QuotedExcerpt(std::string_view text) {
    const bool cut = text.size() > kMaxQuotedBytes;
    if (cut) text = text.substr(0, kMaxQuotedBytes);
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            quoted += text[i++];
        } else if (const std::size_t length = Utf8SequenceLength(text.substr(i)); length > 0) {
            quoted.append(text.substr(i, length));
            i += length;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned{byte});
            quoted += escape;
            ++i;
        }
    }
    return quoted + (cut ? "...\"" : "\"");
}

}  // namespace horavant
