#pragma once
// Where a calculation writes its lines, one at a time, the moment each is made.
#include <string_view>

namespace horavant {

class TLineSink {
public:
    virtual ~TLineSink() = default;
    // Takes one line, or refuses it by raising EOutOfResources.
    virtual void Append(std::string_view line) = 0;
};

// An output list that a handler empties before it fills it.
class TLineList : public TLineSink {
public:
    virtual void Clear() = 0;
};

}  // namespace horavant
