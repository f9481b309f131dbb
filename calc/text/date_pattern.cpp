#include "text/date_pattern.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "base/text_helpers.h"
#include "text/regional.h"

namespace horavant {
namespace {

// The values a number step can write, indexed by TField.
enum class TField : uint8_t { Year, Month, Day, Hour, Minute, Second, Millisecond, Year2, Hour12, Count };

enum class TOpKind : uint8_t {
    Text,          // only the prefix
    Number,        // `field` with at least `digits` digits
    MonthAbbreviation,
    MonthName,
    DayAbbreviation,
    DayName,
    MarkerText,    // pool text before noon, second pool text from noon
    SkipIfNoTime,  // skips the next `skip` steps when hour, minute and second are 0
};

// One step: literal text (the prefix), then the step's own output.
struct TOp {
    TOpKind kind;
    TField field = TField::Year;
    uint8_t digits = 0;
    uint32_t prefixOffset = 0;  // into the pool
    uint32_t prefixLength = 0;
    uint32_t amOffset = 0;      // MarkerText: the two texts in the pool
    uint32_t amLength = 0;
    uint32_t pmOffset = 0;
    uint32_t pmLength = 0;
    uint32_t skip = 0;          // SkipIfNoTime: the steps it skips
};

// A pattern read once into a list of steps, which then write any value under
// the record it was read with. Everything the steps depend on except the
// month and day names (read from the record when writing) is fixed here; the
// AM/PM words are copied into the pool. Literal text waits in the pool until
// the next step takes it as its prefix.
struct TCompiledPattern {
    std::vector<TOp> ops;
    std::string pool;
    uint32_t pendingOffset = 0;
    uint32_t pendingLength = 0;
    // Whether the output may reach kMaxDateTimeTextLength and be cut there;
    // set by Finish.
    bool canCut = true;
    // How many steps, from the first, depend on the date alone (not on the
    // time of day); set by Finish.
    std::size_t dateSteps = 0;
    // Whether the steps after those depend on the hour, minute and second
    // alone, and their text fits kTimeTextSlot characters, so that the text
    // of each second of the day can be kept; set by Finish.
    bool timeTextsKept = false;

    void AddLiteral(std::string_view text) {
        if (pendingLength == 0) pendingOffset = static_cast<uint32_t>(pool.size());
        pool.append(text);
        pendingLength += static_cast<uint32_t>(text.size());
    }
    void AddLiteral(char c) { AddLiteral(std::string_view(&c, 1)); }

    std::size_t Add(TOp op) {
        op.prefixOffset = pendingOffset;
        op.prefixLength = pendingLength;
        pendingLength = 0;
        ops.push_back(op);
        return ops.size() - 1;
    }
    // Ends the pending text as a step of its own.
    void Flush() {
        if (pendingLength != 0) Add(TOp{TOpKind::Text});
    }
    void AddNumber(TField field, unsigned digits) {
        TOp op{TOpKind::Number};
        op.field = field;
        op.digits = static_cast<uint8_t>(digits);
        Add(op);
    }
    void AddMarkerText(std::string_view am, std::string_view pm) {
        // The marker texts go into the pool after the pending text, which
        // keeps its place.
        const uint32_t pendingOffsetSaved = pendingOffset, pendingLengthSaved = pendingLength;
        TOp op{TOpKind::MarkerText};
        op.amOffset = static_cast<uint32_t>(pool.size());
        op.amLength = static_cast<uint32_t>(am.size());
        pool.append(am);
        op.pmOffset = static_cast<uint32_t>(pool.size());
        op.pmLength = static_cast<uint32_t>(pm.size());
        pool.append(pm);
        pendingOffset = pendingOffsetSaved;
        pendingLength = pendingLengthSaved;
        Add(op);
    }
};

bool StartsWithNoCase(std::string_view pattern, std::size_t at, std::string_view word) {
    return pattern.size() - at >= word.size() && EqualNoCase(pattern.substr(at, word.size()), word);
}

bool IsMarkerAt(std::string_view pattern, std::size_t at) {
    return StartsWithNoCase(pattern, at, "AM/PM") || StartsWithNoCase(pattern, at, "A/P") ||
           StartsWithNoCase(pattern, at, "AMPM");
}

// From just after an hour token: whether the first a or A outside quotes
// begins a marker. The look-ahead stops there and at the next h or H.
bool MarkerAhead(std::string_view pattern, std::size_t from) {
    std::size_t i = from;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            if (close == std::string_view::npos) return false;
            i = close + 1;
            continue;
        }
        if (c == 'a' || c == 'A') return IsMarkerAt(pattern, i);
        if (c == 'h' || c == 'H') return false;
        ++i;
    }
    return false;
}

// The longest time-of-day text that is kept.
constexpr std::size_t kTimeTextSlot = 26;

// Patterns nest at most one level below the caller's pattern (level 0).
constexpr int kDeepestLevel = 1;

void Compile(std::string_view pattern, const TRegionalFormats& f, int level, TCompiledPattern& out) {
    if (level > kDeepestLevel) return;
    char lastToken = 0;  // the upper-case letter of the last letter token
    bool twelveHour = false;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.AddLiteral(pattern.substr(i + 1, end - i - 1));
            i = end == pattern.size() ? end : end + 1;
            continue;
        }
        if (c == '/') {
            out.AddLiteral(f.DateDelimiter);
            ++i;
            continue;
        }
        if (c == ':') {
            out.AddLiteral(f.TimeDelimiter);
            ++i;
            continue;
        }
        if (!IsAsciiLetter(c)) {
            out.AddLiteral(c);
            ++i;
            continue;
        }

        const char token = AsciiUpper(c);
        if (token == 'A') {
            if (StartsWithNoCase(pattern, i, "AM/PM")) {
                out.AddMarkerText(pattern.substr(i, 2), pattern.substr(i + 3, 2));
                i += 5;
                twelveHour = true;
            } else if (StartsWithNoCase(pattern, i, "A/P")) {
                out.AddMarkerText(pattern.substr(i, 1), pattern.substr(i + 2, 1));
                i += 3;
                twelveHour = true;
            } else if (StartsWithNoCase(pattern, i, "AMPM")) {
                out.AddMarkerText(f.AmWord, f.PmWord);
                i += 4;
                twelveHour = true;
            } else if (StartsWithNoCase(pattern, i, "AAAA")) {
                out.Add(TOp{TOpKind::DayName});
                i += 4;
            } else if (StartsWithNoCase(pattern, i, "AAA")) {
                out.Add(TOp{TOpKind::DayAbbreviation});
                i += 3;
            } else {
                out.AddLiteral(c);
                ++i;
            }
            lastToken = 'A';
            continue;
        }

        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c) ++n;
        const std::size_t next = i + n;
        switch (token) {
            case 'Y':
                if (n <= 2) {
                    out.AddNumber(TField::Year2, 2);
                } else {
                    out.AddNumber(TField::Year, 4);
                }
                break;
            case 'M':
                if (lastToken == 'H') {
                    out.AddNumber(TField::Minute, n >= 2 ? 2 : 1);
                } else if (n <= 2) {
                    out.AddNumber(TField::Month, static_cast<unsigned>(n));
                } else if (n == 3) {
                    out.Add(TOp{TOpKind::MonthAbbreviation});
                } else {
                    out.Add(TOp{TOpKind::MonthName});
                }
                break;
            case 'D':
                if (n <= 2) {
                    out.AddNumber(TField::Day, static_cast<unsigned>(n));
                } else if (n == 3) {
                    out.Add(TOp{TOpKind::DayAbbreviation});
                } else if (n == 4) {
                    out.Add(TOp{TOpKind::DayName});
                } else if (n == 5) {
                    Compile(f.ShortDatePattern, f, level + 1, out);
                } else {
                    Compile(f.LongDatePattern, f, level + 1, out);
                }
                break;
            case 'H':
                out.AddNumber(twelveHour || MarkerAhead(pattern, next) ? TField::Hour12 : TField::Hour, n >= 2 ? 2 : 1);
                break;
            case 'N':
                out.AddNumber(TField::Minute, n >= 2 ? 2 : 1);
                break;
            case 'S':
                out.AddNumber(TField::Second, n >= 2 ? 2 : 1);
                break;
            case 'Z':
                out.AddNumber(TField::Millisecond, n >= 3 ? 3 : static_cast<unsigned>(n));
                break;
            case 'T':
                Compile(n == 1 ? f.ShortTimePattern : f.LongTimePattern, f, level + 1, out);
                break;
            case 'C': {
                Compile(f.ShortDatePattern, f, level + 1, out);
                const std::size_t skipAt = out.Add(TOp{TOpKind::SkipIfNoTime});
                out.AddLiteral(' ');
                Compile(f.LongTimePattern, f, level + 1, out);
                out.Flush();
                out.ops[skipAt].skip = static_cast<uint32_t>(out.ops.size() - skipAt - 1);
                break;
            }
            case 'G':
                // No era calendar on this platform: the era name is empty.
                break;
            case 'E':
                // The year within the era; without an era calendar, the year.
                out.AddNumber(TField::Year, static_cast<unsigned>(n > 4 ? 4 : n));
                break;
            default:
                out.AddLiteral(pattern.substr(i, n));
                break;
        }
        lastToken = token;
        i = next;
    }
}

template <std::size_t N>
std::size_t LongestName(const std::array<std::string, N>& names) {
    std::size_t longest = 0;
    for (const std::string& name : names) longest = std::max(longest, name.size());
    return longest;
}

// Ends a compiled pattern: the last pending text becomes a step, the pool
// gets the padding the unchecked copies read, and the longest output the
// steps can write under f decides whether the cut can ever happen.
void Finish(TCompiledPattern& program, const TRegionalFormats& f);

// The output of one pattern, cut at kMaxDateTimeTextLength characters, in
// the caller's room of kDateTimeTextRoom characters.
//
// A program whose longest output fits (TCompiledPattern::canCut false) is
// written with the unchecked steps: no text can reach the cut, so the checks
// of the cut are left out, and short pieces are copied 16 bytes at a time
// into the slack past the longest text. Both kinds of steps write the same
// characters.
class TTextBuffer {
public:
    explicit TTextBuffer(char* data, std::size_t size = 0) : data_(data), size_(size) {}

    bool Full() const { return size_ == kMaxDateTimeTextLength; }
    std::size_t Size() const { return size_; }

    void Append(const char* p, std::size_t n) {
        const std::size_t room = kMaxDateTimeTextLength - size_;
        if (n > room) n = room;
        char* d = data_ + size_;
        size_ += n;
        if (n == 1) {
            *d = *p;
            return;
        }
        std::memcpy(d, p, n);
    }
    void Append(const std::string& s) { Append(s.data(), s.size()); }

    // Unchecked: p has kPoolPadding readable bytes past n.
    void AppendPadded(const char* p, std::size_t n) {
        if (n <= kPoolPadding) [[likely]] {
            std::memcpy(data_ + size_, p, kPoolPadding);
        } else {
            std::memcpy(data_ + size_, p, n);
        }
        size_ += n;
    }
    // Unchecked.
    void AppendUnchecked(const std::string& s) {
        std::memcpy(data_ + size_, s.data(), s.size());
        size_ += s.size();
    }

    // v in decimal with at least minDigits digits.
    template <bool kMayCut>
    void AppendNumber(unsigned v, unsigned minDigits) {
        // The common shapes first: one or two digits, and four-digit years.
        if (!kMayCut || size_ + 4 <= kMaxDateTimeTextLength) {
            char* d = data_ + size_;
            if (v < 100 && minDigits <= 2) {
                if (v < 10 && minDigits <= 1) {
                    d[0] = static_cast<char>('0' + v);
                    size_ += 1;
                } else {
                    WriteTwoDigits(d, v);
                    size_ += 2;
                }
                return;
            }
            if (v < 10000 && minDigits <= 4 && (v >= 1000 || minDigits == 4)) {
                WriteTwoDigits(d, v / 100);
                WriteTwoDigits(d + 2, v % 100);
                size_ += 4;
                return;
            }
        }
        unsigned width = 1;
        for (unsigned rest = v; rest >= 10; rest /= 10) ++width;
        if (width < minDigits) width = minDigits;
        if (kMayCut && width > kMaxDateTimeTextLength - size_) {
            char digits[16];
            WriteDigits(digits, v, width);
            Append(digits, width);
            return;
        }
        WriteDigits(data_ + size_, v, width);
        size_ += width;
    }

    // Bytes of slack a short unchecked copy may write past the text, and
    // read past a pool text.
    static constexpr std::size_t kPoolPadding = 16;

private:
    static void WriteDigits(char* d, unsigned v, unsigned width) {
        for (unsigned i = width; i-- > 0;) {
            d[i] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
    }

    char* data_;
    std::size_t size_ = 0;
};
static_assert(kDateTimeTextRoom >= kMaxDateTimeTextLength + TTextBuffer::kPoolPadding);

void Finish(TCompiledPattern& program, const TRegionalFormats& f) {
    program.Flush();
    const auto longestOf = [&f](const TOp& op) -> std::size_t {
        switch (op.kind) {
            case TOpKind::Text:
            case TOpKind::SkipIfNoTime:
                break;
            case TOpKind::Number:
                // Every value is a 16-bit number: at most 5 digits.
                return op.prefixLength + std::max<std::size_t>(op.digits, 5);
            case TOpKind::MonthAbbreviation:
                return op.prefixLength + LongestName(f.MonthAbbreviations);
            case TOpKind::MonthName:
                return op.prefixLength + LongestName(f.MonthNames);
            case TOpKind::DayAbbreviation:
                return op.prefixLength + LongestName(f.DayAbbreviations);
            case TOpKind::DayName:
                return op.prefixLength + LongestName(f.DayNames);
            case TOpKind::MarkerText:
                return op.prefixLength + std::max(op.amLength, op.pmLength);
        }
        return op.prefixLength;
    };
    const auto onTime = [](const TOp& op) {
        if (op.kind == TOpKind::MarkerText || op.kind == TOpKind::SkipIfNoTime) return true;
        if (op.kind != TOpKind::Number) return false;
        return op.field == TField::Hour || op.field == TField::Minute || op.field == TField::Second ||
               op.field == TField::Millisecond || op.field == TField::Hour12;
    };
    // Text, or a step that depends on the hour, minute and second alone.
    const auto onClock = [&onTime](const TOp& op) {
        return op.kind == TOpKind::Text || (onTime(op) && !(op.kind == TOpKind::Number && op.field == TField::Millisecond));
    };
    program.dateSteps = static_cast<std::size_t>(std::find_if(program.ops.begin(), program.ops.end(), onTime) -
                                                 program.ops.begin());
    std::size_t longest = 0, longestTime = 0;
    bool timeOnClock = true;
    for (std::size_t i = 0; i < program.ops.size(); ++i) {
        longest += longestOf(program.ops[i]);
        if (i < program.dateSteps) continue;
        longestTime += longestOf(program.ops[i]);
        timeOnClock = timeOnClock && onClock(program.ops[i]);
    }
    program.canCut = longest >= kMaxDateTimeTextLength;
    program.timeTextsKept = !program.canCut && program.dateSteps > 0 && timeOnClock && longestTime <= kTimeTextSlot;
    program.pool.append(TTextBuffer::kPoolPadding, '\0');
}

// Month and day names for the value's parts. Days before 1 January of year 1
// have month 0 and day of week 0; they write an empty name.
template <std::size_t N>
const std::string& NameOf(const std::array<std::string, N>& names, unsigned index) {
    static const std::string kEmpty;
    return index >= 1 && index <= N ? names[index - 1] : kEmpty;
}

// Writes the steps [first, last) of the program.
template <bool kMayCut>
void Execute(const TCompiledPattern& program, const TDecodedDateTime& parts, const TRegionalFormats& f,
             TTextBuffer& text, std::size_t first, std::size_t last) {
    // A copy whose address stays here, so that its position can live in a
    // register across the character stores.
    TTextBuffer out = text;
    unsigned values[static_cast<std::size_t>(TField::Count)];
    values[static_cast<std::size_t>(TField::Year)] = parts.Year;
    values[static_cast<std::size_t>(TField::Month)] = parts.Month;
    values[static_cast<std::size_t>(TField::Day)] = parts.Day;
    values[static_cast<std::size_t>(TField::Hour)] = parts.Hour;
    values[static_cast<std::size_t>(TField::Minute)] = parts.Minute;
    values[static_cast<std::size_t>(TField::Second)] = parts.Second;
    values[static_cast<std::size_t>(TField::Millisecond)] = parts.Millisecond;
    values[static_cast<std::size_t>(TField::Year2)] = parts.Year % 100u;
    // The 12-hour clock writes 0 as 12 and 13 to 23 as 1 to 11.
    values[static_cast<std::size_t>(TField::Hour12)] =
        parts.Hour == 0 ? 12u : parts.Hour > 12 ? parts.Hour - 12u : parts.Hour;
    const bool afternoon = parts.Hour >= 12;
    const bool noTime = parts.Hour == 0 && parts.Minute == 0 && parts.Second == 0;

    const auto appendPooled = [&](uint32_t offset, uint32_t length) {
        if constexpr (kMayCut) {
            if (length != 0) out.Append(program.pool.data() + offset, length);
        } else {
            out.AppendPadded(program.pool.data() + offset, length);
        }
    };
    const auto appendName = [&](const std::string& name) {
        if constexpr (kMayCut) {
            out.Append(name);
        } else {
            out.AppendUnchecked(name);
        }
    };

    const TOp* const end = program.ops.data() + last;
    for (const TOp* step = program.ops.data() + first; step < end && !(kMayCut && out.Full()); ++step) {
        const TOp& op = *step;
        appendPooled(op.prefixOffset, op.prefixLength);
        // Numbers are by far the most common step.
        if (op.kind == TOpKind::Number) {
            out.AppendNumber<kMayCut>(values[static_cast<std::size_t>(op.field)], op.digits);
            continue;
        }
        switch (op.kind) {
            case TOpKind::MonthAbbreviation:
                appendName(NameOf(f.MonthAbbreviations, parts.Month));
                break;
            case TOpKind::MonthName:
                appendName(NameOf(f.MonthNames, parts.Month));
                break;
            case TOpKind::DayAbbreviation:
                appendName(NameOf(f.DayAbbreviations, parts.DayOfWeek));
                break;
            case TOpKind::DayName:
                appendName(NameOf(f.DayNames, parts.DayOfWeek));
                break;
            case TOpKind::MarkerText:
                if (afternoon) appendPooled(op.pmOffset, op.pmLength);
                else appendPooled(op.amOffset, op.amLength);
                break;
            case TOpKind::SkipIfNoTime:
                if (noTime) step += op.skip;
                break;
            default:  // Text writes only its prefix; Number is written above
                break;
        }
    }
    text = out;
}

// Writes the value's text under a finished program into out, which has room
// for kDateTimeTextRoom characters; returns its length.
std::size_t Write(const TCompiledPattern& program, const TDecodedDateTime& parts, const TRegionalFormats& f,
                  char* out) {
    TTextBuffer text(out);
    if (program.canCut) {
        Execute<true>(program, parts, f, text, 0, program.ops.size());
    } else {
        Execute<false>(program, parts, f, text, 0, program.ops.size());
    }
    return text.Size();
}

// The pattern "C" of the current record, compiled once per record.
const TCompiledPattern& CurrentDateTimeProgram(const TRegionalFormats& f) {
    struct TCache {
        bool valid = false;
        unsigned long long generation = 0;
        TCompiledPattern program;
    };
    thread_local TCache cache;
    const unsigned long long generation = RegionalFormatsGeneration();
    if (!cache.valid || cache.generation != generation) {
        cache.valid = false;
        cache.program.ops.clear();
        cache.program.pool.clear();
        cache.program.pendingLength = 0;
        Compile("C", f, 0, cache.program);
        Finish(cache.program, f);
        cache.generation = generation;
        cache.valid = true;
    }
    return cache.program;
}

}  // namespace

std::string FormatDateTimePattern(std::string_view pattern, TSerialDateTime value) {
    const TRegionalFormats& f = CurrentRegionalFormats();
    TCompiledPattern program;
    Compile(pattern, f, 0, program);
    Finish(program, f);
    char text[kDateTimeTextRoom];
    return std::string(text, Write(program, SplitSerialDateTime(value), f, text));
}

namespace {

// What the text of the pattern "C" keeps between values: the date text of the
// day written last, and, when the time steps depend on the clock alone, the
// time texts of the seconds of the day written last. The first value of a day
// is written in one pass; the next ones of that day take the kept date, and
// their time from the kept ones when it is there. A run in minutes thus
// writes each date once and, after its first day, each time of day once.
struct TDateTimeTexts {
    // The record and its compiled pattern "C", for the generation of the
    // record they were taken under.
    bool valid = false;
    unsigned long long generation = 0;
    const TRegionalFormats* formats = nullptr;
    const TCompiledPattern* program = nullptr;
    bool seen = false;       // a day's text is kept
    bool dateKept = false;   // and its date text is in date
    uint64_t day = 0;        // the year, month, day and day of week it is of
    std::size_t dateLength = 0;
    char date[kDateTimeTextRoom];
    // The time texts written last, one per place: a second of the day has
    // the place second mod 8191, a prime, so that the seconds of a run in
    // steps of a minute, an hour or any whole number of seconds below 8191
    // each have their own; 256 KiB, near the processor. Allocated zeroed
    // when first needed.
    struct TTimeText {
        char text[kTimeTextSlot];  // copied whole: past the text is scratch
        uint8_t length = 0;
        uint32_t second = 0;  // the second of the day + 1; 0 while empty
    };
    static_assert(sizeof(TTimeText) == 32);
    static constexpr uint32_t kPlaces = 8191;
    struct TFree {
        void operator()(TTimeText* p) const { std::free(p); }
    };
    std::unique_ptr<TTimeText, TFree> timeTexts;

    void Reset(unsigned long long now) {
        valid = true;
        generation = now;
        formats = &CurrentRegionalFormats();
        program = &CurrentDateTimeProgram(*formats);
        seen = false;
        timeTexts.reset();
    }
    // Writes the time text of the parts' second of the day at `at` (with
    // 32 characters of room), from the kept text when it is there, else by
    // the steps, keeping it; returns its length.
    std::size_t WriteTimeText(char* at, const TDecodedDateTime& parts) {
        if (!timeTexts) {
            timeTexts.reset(static_cast<TTimeText*>(std::calloc(kPlaces, sizeof(TTimeText))));
            if (!timeTexts) throw std::bad_alloc();
        }
        const uint32_t second = parts.Hour * 3600u + parts.Minute * 60u + parts.Second + 1;
        TTimeText& place = timeTexts.get()[second % kPlaces];
        if (place.second == second) {
            std::memcpy(at, &place, sizeof place);
            return place.length;
        }
        TTextBuffer buffer(at);
        Execute<false>(*program, parts, *formats, buffer, program->dateSteps, program->ops.size());
        std::memcpy(place.text, at, kTimeTextSlot);
        place.length = static_cast<uint8_t>(buffer.Size());
        place.second = second;
        return buffer.Size();
    }
};

// The year, month, day and day of week: the parts a date text is made of.
uint64_t DayKey(const TDecodedDateTime& parts) {
    return uint64_t{parts.Year} | uint64_t{parts.Month} << 16 | uint64_t{parts.Day} << 32 |
           uint64_t{parts.DayOfWeek} << 48;
}

}  // namespace

std::size_t WriteDateTimeText(char* out, TSerialDateTime value) {
    return WriteDateTimeText(out, SplitSerialDateTime(value));
}

std::size_t WriteDateTimeText(char* out, const TDecodedDateTime& parts) {
    thread_local TDateTimeTexts kept;
    if (const unsigned long long generation = RegionalFormatsGeneration(); !kept.valid || kept.generation != generation)
        kept.Reset(generation);
    const TRegionalFormats& f = *kept.formats;
    const TCompiledPattern& program = *kept.program;
    if (program.canCut || program.dateSteps == 0) return Write(program, parts, f, out);
    const uint64_t day = DayKey(parts);
    if (!kept.seen || kept.day != day) {
        // A value of another day than the one before is written in one
        // pass, as a run of days (the usual projection) has no second value
        // of any day.
        kept.seen = true;
        kept.dateKept = false;
        kept.day = day;
        TTextBuffer text(out);
        Execute<false>(program, parts, f, text, 0, program.ops.size());
        return text.Size();
    }
    if (!kept.dateKept) {
        TTextBuffer text(kept.date);
        Execute<false>(program, parts, f, text, 0, program.dateSteps);
        kept.dateLength = text.Size();
        kept.dateKept = true;
    }
    if (kept.dateLength <= kShortCopyLimit) {
        CopyShort(out, kept.date, kept.dateLength);
    } else {
        std::memcpy(out, kept.date, kept.dateLength);
    }
    if (program.timeTextsKept) return kept.dateLength + kept.WriteTimeText(out + kept.dateLength, parts);
    TTextBuffer text(out, kept.dateLength);
    Execute<false>(program, parts, f, text, program.dateSteps, program.ops.size());
    return text.Size();
}

std::string DateTimeToText(TSerialDateTime value) {
    char text[kDateTimeTextRoom];
    return std::string(text, WriteDateTimeText(text, value));
}

void AppendDateTimeText(std::string& out, TSerialDateTime value) {
    char text[kDateTimeTextRoom];
    out.append(text, WriteDateTimeText(text, value));
}

}  // namespace horavant
