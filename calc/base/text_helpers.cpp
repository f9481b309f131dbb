#include "base/text_helpers.h"

namespace horavant {

std::vector<std::string_view> SplitAndTrim(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(TrimBlanks(text.substr(0, at)));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace horavant
