// The study document: read from JSON with every field checked, and written
// back normalised.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/extended.h"
#include "base/file_input.h"
#include "base/iso_date.h"
#include "base/shortest_decimal.h"
#include "clusters/set_kinds.h"
#include "clusters/study.h"
#include "sessions/calendars.h"

namespace horavant {
namespace {

using nlohmann::json;

// A JSON pointer's segment: "~" and "/" escaped.
std::string PointerSegment(std::string_view key) {
    std::string out;
    for (const char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Finds the first key that an object repeats (a JSON reader would keep one
// of the two silently), and turns a syntax error into the file's line and
// column.
class TDocumentCheck : public nlohmann::json_sax<json> {
public:
    TDocumentCheck(std::string_view text, std::string_view fileName) : text_(text), fileName_(fileName) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        Value();
        frames_.push_back({true, {}, {}, 0});
        return true;
    }
    bool key(string_t& key) override {
        TFrame& frame = frames_.back();
        if (!frame.Keys.insert(key).second)
            throw EConvertError(std::string(fileName_) + ": " + Pointer() + "/" + PointerSegment(key) +
                                ": the field appears twice");
        frame.Key = key;
        return true;
    }
    bool end_object() override {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        Value();
        frames_.push_back({false, {}, {}, 0});
        return true;
    }
    bool end_array() override {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        // The place of the error as a line and column of the file, counted
        // here from the reader's byte position; then the reader's account of
        // what is wrong, without the head in which it gives its own place
        // (the head is taken off only when it is exactly the one the reader
        // writes for this error, else the whole message is kept).
        // The line of the byte at offset n, and where that line starts.
        auto lineOf = [this](std::size_t n) {
            std::size_t line = 1, lineStart = 0;
            for (std::size_t i = 0; i < n; ++i)
                if (text_[i] == '\n') {
                    ++line;
                    lineStart = i + 1;
                }
            return std::pair{line, lineStart};
        };
        // The last byte read, which is the one that is wrong.
        const std::size_t at = std::min(position == 0 ? 0 : position - 1, text_.size());
        const auto [line, lineStart] = lineOf(at);
        // The reader counts its column in bytes read on the line (the end of
        // the text counted as one).
        const std::size_t read = std::min(position, text_.size());
        const auto [readLine, readLineStart] = lineOf(read);
        const std::string head = "[json.exception.parse_error." + std::to_string(e.id) + "] parse error at line " +
                                 std::to_string(readLine) + ", column " + std::to_string(position - readLineStart) + ": ";
        std::string what = e.what();
        if (what.starts_with(head)) what.erase(0, head.size());
        // The reader quotes what it read, which need not be text.
        std::string quoted;
        for (const char c : what) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7F) {
                quoted += c;
            } else {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", unsigned{byte});
                quoted += escape;
            }
        }
        throw EConvertError(std::string(fileName_) + ": line " + std::to_string(line) + ", column " +
                            std::to_string(at - lineStart + 1) + ": " + quoted);
    }

private:
    struct TFrame {
        bool Object;
        std::set<std::string> Keys;
        std::string Key;
        std::size_t Next;
    };

    bool Value() {
        if (!frames_.empty() && !frames_.back().Object) ++frames_.back().Next;
        return true;
    }
    // The pointer of the innermost frame, the object that holds the key:
    // each outer frame adds the key or index of the child being read.
    std::string Pointer() const {
        std::string pointer;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const TFrame& f = frames_[i];
            pointer += "/" + (f.Object ? PointerSegment(f.Key) : std::to_string(f.Next - 1));
        }
        return pointer;
    }

    std::string_view text_;
    std::string_view fileName_;
    std::vector<TFrame> frames_;
};

// YYYY-MM-DD[THH:MM[:SS]], every field in range; a time only when allowed.
// (Milliseconds are not part of a study's dates.)
std::optional<TSerialDateTime> ParseStudyDate(std::string_view text, bool allowTime) {
    if (text.size() > (allowTime ? 19u : 10u)) return std::nullopt;
    const std::optional<TLocalTime> parts = ReadIsoDateTime(text);
    if (!parts) return std::nullopt;
    return SerialFromLocalTime(*parts);
}

constexpr std::string_view kLineStyleNames[] = {"solid", "dash", "dot", "dashdot"};

// A number as its shortest text; whole numbers without a decimal point.
std::string NumberText(double value) { return SerialText(value); }

// "#rrggbb" with six hexadecimal digits.
bool IsColorText(std::string_view text) {
    return text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// The name of an events layer given none: "station of mercury", "aspect,
// lunation of sun, moon".
std::string EventsName(const TAstroQuery& query) {
    std::string name;
    for (const TAstroKind k : query.Kinds) name += (name.empty() ? "" : ", ") + std::string(AstroKindName(k));
    if (name.empty()) name = "events";
    std::string bodies;
    for (const TBody b : query.Bodies) bodies += (bodies.empty() ? "" : ", ") + std::string(BodyName(b));
    if (!bodies.empty()) name += " of " + bodies;
    if (query.Heliocentric) name += ", helio";
    return name;
}

// Reads the fields of one document, naming each by its pointer.
class TStudyReader {
public:
    TStudyReader(std::string_view fileName, TStudyDocument kind) : fileName_(fileName), kind_(kind) {}

    TStudy Read(const json& document) {
        if (!document.is_object()) Fail("", "a study must be a JSON object");
        // The scan gives a template these, for each price file.
        if (kind_ == TStudyDocument::Template)
            for (const char* given : {"prices", "ticker", "from", "to"})
                if (Find(document, given))
                    Fail(std::string("/") + given, "not in a template: the scan gives each price file its own");
        CheckFields(document, "", {"calendar", "holidays", "firstDay", "tolerance", "minHits", "from", "to",
                                   "prices", "ticker", "dateOrder", "strength", "left", "right", "plateau", "on", "swing",
                                   "pivots"});
        TStudy study;
        study.Calendar = OptionalPath(document, "", "calendar");
        if (!study.Calendar.empty()) {
            const std::optional<TCalendarName> name = ParseCalendarName(study.Calendar);
            if (!name)
                Fail("/calendar", "unknown calendar \"" + study.Calendar + "\" (known: " + KnownCalendarsText() +
                                      "; bars, bars+CODE)");
            study.Calendar = name->Text();
            if (name->Bars && !document.contains("prices") && kind_ == TStudyDocument::Study)
                Fail("/calendar", "a calendar of bars needs the study's \"prices\"");
        }
        study.Holidays = OptionalPath(document, "", "holidays");
        if (!study.Holidays.empty() && study.Calendar.empty()) study.Calendar = "weekdays";
        if (const json* v = Find(document, "firstDay"))
            study.FirstDay = WholeNumber(*v, "/firstDay", 0, 1) == 1 ? TFirstDay::One : TFirstDay::Zero;
        if (const json* v = Find(document, "tolerance"))
            study.Tolerance = WholeNumber(*v, "/tolerance", 0, kMaxStudyTolerance);
        if (const json* v = Find(document, "minHits"))
            study.MinHits = WholeNumber(*v, "/minHits", 1, kMaxStudyMinHits);
        // null, as the normalised study writes an open end, is the same as absent.
        if (const json* v = Find(document, "from"); v && !v->is_null()) study.From = Date(*v, "/from", false);
        if (const json* v = Find(document, "to"); v && !v->is_null()) study.To = Date(*v, "/to", false);
        if (study.From && study.To && *study.To < *study.From) Fail("/to", "comes before \"from\"");
        study.Prices = OptionalPath(document, "", "prices");
        study.Ticker = OptionalPath(document, "", "ticker");
        if (const json* v = Find(document, "dateOrder")) {
            const std::optional<TDayMonthOrder> order = v->is_string() ? DateOrderFromText(v->get<std::string>()) : std::nullopt;
            if (!order) Fail("/dateOrder", "must be \"dmy\" or \"mdy\"");
            study.DateOrder = *order;
        }
        study.Turns = TurnRule(document);

        const json* pivots = Find(document, "pivots");
        if (!pivots) Fail("/pivots", "missing: a study needs its pivots");
        if (!pivots->is_array() || pivots->empty()) Fail("/pivots", "must be an array of at least one pivot");
        for (std::size_t i = 0; i < pivots->size(); ++i)
            study.Pivots.push_back(Pivot((*pivots)[i], "/pivots/" + std::to_string(i), study));
        CheckRatioPivots(study);
        return study;
    }

private:
    // The rule of the turns, the options of horavant-cli pivots: strength
    // (both sides), left and right, plateau, on, or a swing in their place.
    TPivotRule TurnRule(const json& document) {
        std::optional<int32_t> strength, left, right;
        if (const json* v = Find(document, "strength")) strength = Strength(*v, "/strength");
        if (const json* v = Find(document, "left")) left = Strength(*v, "/left");
        if (const json* v = Find(document, "right")) right = Strength(*v, "/right");
        TPivotRule rule;
        rule.SetStrength(strength.value_or(kDefaultPivotStrength), left, right);
        if (const json* v = Find(document, "plateau")) rule.Plateau = Plateau(*v, "/plateau");
        if (const json* v = Find(document, "on")) rule.On = PivotPrices(*v, "/on");
        if (const json* v = Find(document, "swing")) rule.Swing = Swing(*v, "/swing");
        return rule;
    }

    // The fields of a pivot rule, in the study and in a price file's pivot.
    int32_t Strength(const json& v, const std::string& pointer) {
        return WholeNumber(v, pointer, kMinPivotStrength, kMaxPivotStrength);
    }
    TPlateauBar Plateau(const json& v, const std::string& pointer) {
        const std::optional<TPlateauBar> bar = v.is_string() ? PlateauBarFromName(v.get<std::string>()) : std::nullopt;
        if (bar) return *bar;
        Fail(pointer, "must be \"first\", \"middle\" or \"none\"");
    }
    TPivotPrices PivotPrices(const json& v, const std::string& pointer) {
        const std::optional<TPivotPrices> prices =
            v.is_string() ? PivotPricesFromName(v.get<std::string>()) : std::nullopt;
        if (prices) return *prices;
        Fail(pointer, "must be \"high-low\" or \"close\"");
    }
    TSwingSize Swing(const json& v, const std::string& pointer) {
        const std::optional<TSwingSize> swing = v.is_string() ? SwingSizeFromText(v.get<std::string>()) : std::nullopt;
        if (!swing || !(swing->Size > 0) || swing->AtrLength < 1 || swing->AtrLength > 1000)
            Fail(pointer, "must be a percentage (\"5%\") or a multiple of the ATR (\"2atr\", \"2atr20\")");
        return *swing;
    }

    [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const {
        throw EConvertError(fileName_ + ": " + (pointer.empty() ? "" : pointer + ": ") + what);
    }

    static const json* Find(const json& object, const char* name) {
        const auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }

    void CheckFields(const json& object, const std::string& pointer, std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool found = false;
            for (const std::string_view k : known) found = found || k == it.key();
            if (found) continue;
            std::string list;
            for (const std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            Fail(pointer + "/" + PointerSegment(it.key()), "unknown field (known here: " + list + ")");
        }
    }

    int32_t WholeNumber(const json& v, const std::string& pointer, int64_t low, int64_t high) {
        const std::string what = "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        int64_t n = 0;
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            n = v.get<int64_t>();
        } else if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(high)) Fail(pointer, what);
            n = static_cast<int64_t>(u);
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            if (!(d >= static_cast<double>(low) && d <= static_cast<double>(high)) || d != std::trunc(d))
                Fail(pointer, what);
            n = static_cast<int64_t>(d);
        } else {
            Fail(pointer, what);
        }
        if (n < low || n > high) Fail(pointer, what);
        return static_cast<int32_t>(n);
    }

    double Number(const json& v, const std::string& pointer) {
        if (!v.is_number()) Fail(pointer, "must be a number");
        return v.get<double>();
    }

    bool Flag(const json& v, const std::string& pointer) {
        if (!v.is_boolean()) Fail(pointer, "must be true or false");
        return v.get<bool>();
    }

    std::string Text(const json& v, const std::string& pointer) {
        if (!v.is_string()) Fail(pointer, "must be a string");
        std::string text = v.get<std::string>();
        if (text.empty()) Fail(pointer, "must not be empty");
        return text;
    }

    // A string field that may be absent or null: "" then.
    std::string OptionalPath(const json& object, const std::string& pointer, const char* name) {
        const json* v = Find(object, name);
        if (!v || v->is_null()) return {};
        return Text(*v, pointer + "/" + name);
    }

    TSerialDateTime Date(const json& v, const std::string& pointer, bool allowTime) {
        const char* form = allowTime ? "must be a date YYYY-MM-DD[THH:MM[:SS]]" : "must be a date YYYY-MM-DD";
        if (!v.is_string()) Fail(pointer, form);
        const std::string text = v.get<std::string>();
        const auto value = ParseStudyDate(text, allowTime);
        if (!value) Fail(pointer, "\"" + text + "\" " + form + (allowTime ? "" : " (no time of day)"));
        return *value;
    }

    TPivotKinds Kind(const json& v, const std::string& pointer, bool allowBoth) {
        const std::string what = allowBoth ? "must be \"high\", \"low\" or \"both\"" : "must be \"high\" or \"low\"";
        const std::optional<TPivotKinds> kinds =
            v.is_string() ? PivotKindsFromName(v.get<std::string>()) : std::nullopt;
        if (!kinds || (*kinds == TPivotKinds::Both && !allowBoth)) Fail(pointer, what);
        return *kinds;
    }

    TStudyPivot Pivot(const json& v, const std::string& pointer, const TStudy& study) {
        if (!v.is_object()) Fail(pointer, "a pivot must be a JSON object");
        if (Find(v, "events")) return EventsLayer(v, pointer);
        CheckFields(v, pointer,
                    {"name", "date", "kind", "pivot", "strength", "left", "right", "plateau", "on", "swing", "cycles"});
        TStudyPivot pivot;
        const json* date = Find(v, "date");
        const json* pricePivot = Find(v, "pivot");
        if (date && pricePivot) Fail(pointer + "/pivot", "not with \"date\": a pivot is a date or a price file's pivot");
        if (!date && !pricePivot) Fail(pointer, "needs a \"date\" or a price file's \"pivot\"");
        if (date) {
            pivot.Date = Date(*date, pointer + "/date", true);
            for (const char* rule : {"strength", "left", "right", "plateau", "on", "swing"})
                if (Find(v, rule)) Fail(pointer + "/" + rule, "only for a price file's \"pivot\"");
            if (const json* k = Find(v, "kind")) pivot.Kind = Kind(*k, pointer + "/kind", false);
        } else {
            if (kind_ == TStudyDocument::Template) {
                pivot.PricePivot = WholeNumber(*pricePivot, pointer + "/pivot", -kMaxStudyCount, kMaxStudyCount);
                if (pivot.PricePivot == 0) Fail(pointer + "/pivot", "must not be 0 (1 or -1 is the latest pivot)");
            } else {
                pivot.PricePivot = WholeNumber(*pricePivot, pointer + "/pivot", 1, kMaxStudyCount);
                if (study.Prices.empty()) Fail(pointer + "/pivot", "needs the study's \"prices\" file");
            }
            pivot.Kind = TPivotKinds::Both;
            if (const json* k = Find(v, "kind")) pivot.Kind = Kind(*k, pointer + "/kind", true);
            if (const json* s = Find(v, "strength")) pivot.Strength = Strength(*s, pointer + "/strength");
            if (const json* s = Find(v, "left")) pivot.Left = Strength(*s, pointer + "/left");
            if (const json* s = Find(v, "right")) pivot.Right = Strength(*s, pointer + "/right");
            if (const json* s = Find(v, "plateau")) pivot.Plateau = Plateau(*s, pointer + "/plateau");
            if (const json* s = Find(v, "on")) pivot.On = PivotPrices(*s, pointer + "/on");
            if (const json* s = Find(v, "swing")) pivot.Swing = Swing(*s, pointer + "/swing");
        }
        if (const json* n = Find(v, "name")) pivot.Name = Text(*n, pointer + "/name");
        else pivot.Name = date ? StudyDateText(*pivot.Date) : "pivot " + std::to_string(pivot.PricePivot);

        const json* cycles = Find(v, "cycles");
        if (!cycles) Fail(pointer + "/cycles", "missing: a pivot needs its cycle sets");
        if (!cycles->is_array()) Fail(pointer + "/cycles", "must be an array of at least one cycle set");
        // A pivot without sets of its own is one that time ratios measure
        // from; CheckRatioPivots sees that one does.
        if (cycles->empty()) unsetPivots_.push_back({pointer + "/cycles", pivot.Name});
        for (std::size_t i = 0; i < cycles->size(); ++i)
            pivot.Cycles.push_back(CycleSet((*cycles)[i], pointer + "/cycles/" + std::to_string(i), study));
        return pivot;
    }

    TStudyCycleSet CycleSet(const json& v, const std::string& pointer, const TStudy& study) {
        if (!v.is_object()) Fail(pointer, "a cycle set must be a JSON object");
        if (Find(v, "planet")) return PlanetSet(v, pointer);
        for (const char* planetOnly : {"degrees", "helio"})
            if (Find(v, planetOnly)) Fail(pointer + "/" + planetOnly, "only with \"planet\"");
        CheckFields(v, pointer, {"name", "count", "offsets", "unit", "other", "backward", "base", "naturalSquares",
                                 "squareOfNine", "squareRoots", "tangent", "color", "style", "visible", "preset",
                                 "ratios", "of", "from", "retrace", "anniversaries"});
        TStudyCycleSet set;
        if (const json* u = Find(v, "unit")) set.Unit = Unit(*u, pointer + "/unit", study);
        if (const json* o = Find(v, "other")) {
            if (set.Unit != TCountUnit::Other) Fail(pointer + "/other", "only with \"unit\": \"other\"");
            set.Other = Number(*o, pointer + "/other");
        }
        if (const json* b = Find(v, "backward")) set.Backward = Flag(*b, pointer + "/backward");

        if (Find(v, "ratios") || Find(v, "anniversaries")) {
            // The set's pivot is the next one the study will hold.
            PairedSetFields(v, pointer, study.Pivots.size(), set);
        } else if (const json* offsets = Find(v, "offsets")) {
            for (const char* projectionOnly :
                 {"count", "base", "naturalSquares", "squareOfNine", "squareRoots", "tangent", "preset"})
                if (Find(v, projectionOnly))
                    Fail(pointer + "/" + projectionOnly, "not with \"offsets\"");
            if (!offsets->is_array() || offsets->empty())
                Fail(pointer + "/offsets", "must be an array of at least one cycle number");
            std::set<int32_t> seen;
            for (std::size_t i = 0; i < offsets->size(); ++i) {
                const std::string at = pointer + "/offsets/" + std::to_string(i);
                const int32_t n = WholeNumber((*offsets)[i], at, 1, kMaxStudyCount);
                if (!seen.insert(n).second) Fail(at, std::to_string(n) + " is listed twice");
                set.Offsets.push_back(n);
            }
        } else if (const json* preset = Find(v, "preset")) {
            PresetFields(*preset, v, pointer, set);
        } else {
            if (const json* c = Find(v, "count")) set.Count = WholeNumber(*c, pointer + "/count", 1, kMaxStudyCount);
            if (const json* b = Find(v, "base")) set.Base = Number(*b, pointer + "/base");
            if (const json* f = Find(v, "naturalSquares")) set.Options.NaturalSquares = Flag(*f, pointer + "/naturalSquares");
            if (const json* f = Find(v, "squareOfNine")) set.Options.SquareOfNine = Flag(*f, pointer + "/squareOfNine");
            if (const json* f = Find(v, "squareRoots")) set.Options.SquareRoots = Flag(*f, pointer + "/squareRoots");
            if (const json* f = Find(v, "tangent")) set.Options.Tangent = Flag(*f, pointer + "/tangent");
        }
        for (const char* ratioOnly : {"of", "from", "retrace"})
            if (set.Ratios.empty() && Find(v, ratioOnly)) Fail(pointer + "/" + ratioOnly, "only with \"ratios\"");
        if (const json* n = Find(v, "name")) set.Name = Text(*n, pointer + "/name");
        else set.Name = CycleSetName(set);
        DrawFields(v, pointer, set);
        return set;
    }

    // A set's unit: sessions need the study's calendar, trading time a
    // calendar with session hours.
    TCountUnit Unit(const json& v, const std::string& pointer, const TStudy& study) {
        const std::string what = "must be one of " + CountUnitNamesText(", ");
        if (!v.is_string()) Fail(pointer, what);
        const std::string name = v.get<std::string>();
        const std::optional<TCountUnit> unit = CountUnitFromName(name);
        if (!unit) Fail(pointer, "\"" + name + "\" " + what);
        if (*unit == TCountUnit::Sessions && study.Calendar.empty())
            Fail(pointer, "\"sessions\" needs the study's \"calendar\"");
        if (TradingUnitOf(*unit)) {
            if (study.Calendar.empty())
                Fail(pointer, "\"" + name + "\" needs the study's \"calendar\" with session hours");
            const std::optional<TCalendarName> calendar = ParseCalendarName(study.Calendar);
            if (calendar && !CalendarByCode(calendar->Code).SessionHours())
                Fail(pointer, "\"" + name + "\" needs a calendar with session hours: " + std::string(calendar->Code) + " has none");
        }
        return *unit;
    }

    // How a set is drawn: "color", "style", "visible".
    void DrawFields(const json& v, const std::string& pointer, TStudyCycleSet& set) {
        if (const json* c = Find(v, "color")) {
            if (!c->is_string() || !IsColorText(c->get<std::string>()))
                Fail(pointer + "/color", "must be a colour \"#rrggbb\"");
            set.Color = c->get<std::string>();
        }
        if (const json* st = Find(v, "style")) {
            const auto* known = st->is_string() ? std::find(std::begin(kLineStyleNames), std::end(kLineStyleNames),
                                                            st->get<std::string>())
                                                : std::end(kLineStyleNames);
            if (known == std::end(kLineStyleNames)) Fail(pointer + "/style", "must be one of solid, dash, dot, dashdot");
            set.Style = static_cast<TLineStyle>(known - std::begin(kLineStyleNames));
        }
        if (const json* vis = Find(v, "visible")) set.Visible = Flag(*vis, pointer + "/visible");
    }

    TBody Body(const json& v, const std::string& pointer) {
        const std::optional<TBody> body = v.is_string() ? BodyFromName(v.get<std::string>()) : std::nullopt;
        if (!body) Fail(pointer, "must be one of " + KnownBodiesText());
        return *body;
    }

    // A cycle set in a body's degrees: "planet", "degrees", "count",
    // "helio", "backward", and the name and drawing.
    TStudyCycleSet PlanetSet(const json& v, const std::string& pointer) {
        CheckFields(v, pointer, {"name", "planet", "degrees", "count", "helio", "backward", "color", "style", "visible"});
        TStudyCycleSet set;
        set.Planet = Body(*Find(v, "planet"), pointer + "/planet");
        const json* degrees = Find(v, "degrees");
        if (!degrees) Fail(pointer + "/degrees", "missing: the degrees of each cycle of the planet's motion");
        set.Degrees = Number(*degrees, pointer + "/degrees");
        if (!(set.Degrees > 0 && set.Degrees <= kMaxPlanetDegrees))
            Fail(pointer + "/degrees", "must be above 0 and at most 36000");
        if (const json* c = Find(v, "count")) set.Count = WholeNumber(*c, pointer + "/count", 1, kMaxStudyCount);
        if (const json* h = Find(v, "helio")) set.Heliocentric = Flag(*h, pointer + "/helio");
        if (set.Heliocentric && !HasHeliocentricLongitude(*set.Planet))
            Fail(pointer + "/helio", "the " + std::string(BodyName(*set.Planet)) + " has no heliocentric longitude");
        if (const json* b = Find(v, "backward")) set.Backward = Flag(*b, pointer + "/backward");
        if (const json* n = Find(v, "name")) set.Name = Text(*n, pointer + "/name");
        else set.Name = CycleSetName(set);
        DrawFields(v, pointer, set);
        return set;
    }

    // A preset series: its first "count" numbers as the set's offsets.
    void PresetFields(const json& preset, const json& v, const std::string& pointer, TStudyCycleSet& set) {
        for (const char* projectionOnly : {"base", "naturalSquares", "squareOfNine", "squareRoots", "tangent"})
            if (Find(v, projectionOnly)) Fail(pointer + "/" + projectionOnly, "not with \"preset\"");
        std::string names;
        for (const std::string_view name : PresetNames()) names += (names.empty() ? "" : ", ") + std::string(name);
        const std::optional<int32_t> length = preset.is_string() ? PresetLength(preset.get<std::string>()) : std::nullopt;
        if (!length) Fail(pointer + "/preset", "must be one of " + names);
        set.Preset = preset.get<std::string>();
        set.Count = PresetDefaultCount(set.Preset);
        if (const json* c = Find(v, "count")) set.Count = WholeNumber(*c, pointer + "/count", 1, *length);
        set.Offsets = PresetOffsets(set.Preset, set.Count);
    }

    // A set made with another pivot (ratios) or of the pivot's years
    // (anniversaries): neither is a projection of cycle numbers.
    void PairedSetFields(const json& v, const std::string& pointer, std::size_t pivot, TStudyCycleSet& set) {
        const bool ratios = Find(v, "ratios") != nullptr;
        const char* kind = ratios ? "\"ratios\"" : "\"anniversaries\"";
        for (const char* other : {"count", "offsets", "preset", "base", "naturalSquares", "squareOfNine", "squareRoots",
                                  "tangent", "backward", "other", "anniversaries"})
            if (Find(v, other) && (ratios || std::string_view(other) != "anniversaries"))
                Fail(pointer + "/" + other, std::string("not with ") + kind);
        if (!ratios) {
            if (Find(v, "unit")) Fail(pointer + "/unit", "not with \"anniversaries\": they fall on calendar dates");
            const json& years = *Find(v, "anniversaries");
            if (!years.is_array() || years.empty())
                Fail(pointer + "/anniversaries", "must be an array of at least one whole number of years");
            for (std::size_t i = 0; i < years.size(); ++i) {
                const std::string at = pointer + "/anniversaries/" + std::to_string(i);
                const int32_t n = WholeNumber(years[i], at, 1, kLastCalendarYear - 1);
                if (std::find(set.Anniversaries.begin(), set.Anniversaries.end(), n) != set.Anniversaries.end())
                    Fail(at, std::to_string(n) + " is listed twice");
                set.Anniversaries.push_back(n);
            }
            return;
        }
        const json& list = *Find(v, "ratios");
        if (!list.is_array() || list.empty()) Fail(pointer + "/ratios", "must be an array of at least one ratio");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = pointer + "/ratios/" + std::to_string(i);
            const double r = Number(list[i], at);
            if (!(r > 0)) Fail(at, "must be a positive ratio: " + NumberText(r) + " is not");
            if (std::find(set.Ratios.begin(), set.Ratios.end(), r) != set.Ratios.end())
                Fail(at, NumberText(r) + " is listed twice");
            set.Ratios.push_back(r);
        }
        const json* of = Find(v, "of");
        if (!of) Fail(pointer + "/of", "missing: ratios need the pivot they measure from, by name");
        set.RatioOf = Text(*of, pointer + "/of");
        const json* from = Find(v, "from");
        if (const json* r = Find(v, "retrace")) set.Retrace = Flag(*r, pointer + "/retrace");
        if (from && set.Retrace) Fail(pointer + "/retrace", "not with \"from\": a set is laid off from one pivot");
        if (from) set.RatioFrom = Text(*from, pointer + "/from");
        ratioSets_.push_back({pointer, pivot, set.RatioOf, set.RatioFrom});
    }

    // Each pivot a ratio set names: one of the study's other pivots, by a
    // name that only one of them has.
    void CheckRatioPivots(const TStudy& study) const {
        for (const auto& [at, name] : unsetPivots_) {
            const std::string& pivotName = name;  // a structured binding, which not every compiler lets a lambda take
            const bool named = std::any_of(ratioSets_.begin(), ratioSets_.end(), [&](const TRatioReference& r) {
                return r.Of == pivotName || r.From == pivotName;
            });
            if (!named)
                Fail(at, "must be an array of at least one cycle set (a pivot without one must be named by a "
                         "ratio set's \"of\" or \"from\")");
        }
        for (const TRatioReference& r : ratioSets_) {
            for (const auto& [field, name] : {std::pair{"of", r.Of}, std::pair{"from", r.From}}) {
                if (name.empty()) continue;
                std::size_t found = 0, index = 0;
                for (std::size_t i = 0; i < study.Pivots.size(); ++i)
                    if (study.Pivots[i].Name == name) {
                        ++found;
                        index = i;
                    }
                const std::string at = r.Pointer + "/" + field;
                if (found == 0) Fail(at, "no pivot of the study is named \"" + name + "\"");
                if (found > 1) Fail(at, std::to_string(found) + " pivots are named \"" + name + "\": name them apart");
                if (index == r.Pivot) Fail(at, "\"" + name + "\" is the set's own pivot: name another");
            }
        }
    }

    struct TRatioReference {
        std::string Pointer;
        std::size_t Pivot;  // the index of the set's own pivot
        std::string Of, From;
    };
    std::vector<TRatioReference> ratioSets_;
    std::vector<std::pair<std::string, std::string>> unsetPivots_;  // pointer and name of each pivot without sets

    // A list of names, each known to `known`, none twice.
    template <class T, class TKnown>
    std::vector<T> NameList(const json& v, const std::string& pointer, TKnown&& known, const std::string& what) {
        if (!v.is_array() || v.empty()) Fail(pointer, "must be an array of at least one of " + what);
        std::vector<T> out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string at = pointer + "/" + std::to_string(i);
            const std::optional<T> item = v[i].is_string() ? known(v[i].template get<std::string>()) : std::nullopt;
            if (!item) Fail(at, "must be one of " + what);
            if (std::find(out.begin(), out.end(), *item) != out.end()) Fail(at, "is listed twice");
            out.push_back(*item);
        }
        return out;
    }

    // A pivot that is a layer of events: "name", "events" ("kinds",
    // "bodies", "angles", "helio") and the drawing; it has no date and
    // no cycle sets of its own.
    TStudyPivot EventsLayer(const json& v, const std::string& pointer) {
        CheckFields(v, pointer, {"name", "events", "color", "style", "visible"});
        const json& e = *Find(v, "events");
        const std::string at = pointer + "/events";
        if (!e.is_object()) Fail(at, "must be a JSON object of \"kinds\", \"bodies\", \"angles\" and \"helio\"");
        CheckFields(e, at, {"kinds", "bodies", "angles", "helio"});
        TAstroQuery query;
        if (const json* k = Find(e, "kinds"))
            query.Kinds = NameList<TAstroKind>(*k, at + "/kinds", AstroKindFromName, "ingress, aspect, station, lunation");
        if (const json* b = Find(e, "bodies"))
            query.Bodies = NameList<TBody>(*b, at + "/bodies", BodyFromName, KnownBodiesText());
        if (const json* a = Find(e, "angles")) {
            if (!a->is_array() || a->empty()) Fail(at + "/angles", "must be an array of at least one angle");
            for (std::size_t i = 0; i < a->size(); ++i) query.Angles.push_back(Number((*a)[i], at + "/angles/" + std::to_string(i)));
        }
        if (const json* h = Find(e, "helio")) query.Heliocentric = Flag(*h, at + "/helio");
        try {
            CheckAstroQuery(query);
        } catch (const EConvertError& error) {
            Fail(at, error.Message());
        }
        TStudyPivot pivot;
        pivot.Name = Find(v, "name") ? Text(*Find(v, "name"), pointer + "/name") : EventsName(query);
        TStudyCycleSet set;
        set.Name = pivot.Name;
        set.Events = std::move(query);
        DrawFields(v, pointer, set);
        pivot.Cycles.push_back(std::move(set));
        return pivot;
    }

    std::string fileName_;
    TStudyDocument kind_;
};

// A whole double as a JSON integer, others as JSON's shortest double.
json NumberValue(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 0x1p53) return static_cast<int64_t>(value);
    return value;
}

}  // namespace

bool IsStudyColorText(std::string_view text) { return IsColorText(text); }

std::string_view StudyUnitName(const TStudyCycleSet& set) { return CountUnitName(set.Unit); }

std::string_view LineStyleName(TLineStyle style) { return kLineStyleNames[static_cast<std::size_t>(style)]; }

std::string CycleSetName(const TStudyCycleSet& set) {
    if (set.Events) return EventsName(*set.Events);
    if (set.Planet)
        return std::to_string(set.Count) + " x " + NumberText(set.Degrees) + " degrees of the " +
               std::string(BodyName(*set.Planet)) + (set.Heliocentric ? ", helio" : "") +
               (set.Backward ? ", backward" : "");
    std::string unit = CountUnitText(set.Unit);
    if (set.Unit == TCountUnit::Other) unit += " (" + NumberText(set.Other) + " days)";
    std::string name;
    if (!set.Ratios.empty()) {
        name = (set.Retrace ? "retracements of " : "ratios of ") + set.RatioOf +
               (set.RatioFrom.empty() ? "" : " from " + set.RatioFrom) + " in " + unit;
    } else if (!set.Anniversaries.empty()) {
        name = "anniversaries";
    } else if (!set.Preset.empty()) {
        name = std::to_string(set.Count) + " " + unit + ", " + set.Preset;
    } else if (!set.Offsets.empty()) {
        name = "offsets in " + unit;
    } else {
        name = std::to_string(set.Count) + " " + unit + ", " + ProjectionModeName(set.Options);
        if (set.Options.SquareRoots || set.Options.SquareOfNine || set.Options.Tangent)
            name += ", base " + NumberText(set.Base);
    }
    if (set.Backward) name += ", backward";
    return name;
}

TStudy ReadStudyText(std::string_view text, std::string_view fileName, const std::filesystem::path& directory,
                     TStudyDocument kind) {
    TDocumentCheck check(text, fileName);
    json::sax_parse(text.begin(), text.end(), &check);
    const json document = json::parse(text.begin(), text.end());
    TStudy study = TStudyReader(fileName, kind).Read(document);
    study.FileName = std::string(fileName);
    study.Directory = directory;
    return study;
}

TStudy ReadStudyFile(const std::filesystem::path& file) {
    const std::string text = ReadWholeFile(file.string(), "the study", kMaxStudyFileBytes);
    return ReadStudyText(text, file.string(), file.parent_path());
}

std::filesystem::path StudyPath(const TStudy& study, const std::string& path) {
    const std::filesystem::path p(path);
    return p.is_absolute() ? p : study.Directory / p;
}

std::string StudyDateText(TSerialDateTime value) {
    const std::optional<TDecodedDateTime> p = SplitCalendarDateTime(value);
    if (!p) return {};
    const bool midnight = p->Hour == 0 && p->Minute == 0 && p->Second == 0;
    char text[kIsoDateTimeRoom];
    return {text, WriteIsoDateTime(text, *p, midnight ? TIsoPrecision::Date : TIsoPrecision::Seconds)};
}

TPivotRule PricePivotRule(const TStudyPivot& pivot) {
    TPivotRule rule;
    rule.SetStrength(pivot.Strength, pivot.Left, pivot.Right);
    rule.Plateau = pivot.Plateau;
    rule.On = pivot.On;
    rule.Swing = pivot.Swing;
    rule.Kinds = pivot.Kind.value_or(TPivotKinds::Both);
    return rule;
}

namespace {
// How a set is drawn, once the chart or the file has said so.
void WriteDrawing(nlohmann::ordered_json& set, const TStudyCycleSet& s) {
    if (!s.Color.empty() || s.Style != TLineStyle::Solid || !s.Visible) {
        if (!s.Color.empty()) set["color"] = s.Color;
        set["style"] = LineStyleName(s.Style);
        set["visible"] = s.Visible;
    }
}
}  // namespace

std::string StudyToJson(const TStudy& study) {
    using ordered = nlohmann::ordered_json;
    ordered document;
    document["calendar"] = study.Calendar.empty() ? ordered(nullptr) : ordered(study.Calendar);
    document["holidays"] = study.Holidays.empty() ? ordered(nullptr) : ordered(study.Holidays);
    document["firstDay"] = study.FirstDay == TFirstDay::One ? 1 : 0;
    document["tolerance"] = study.Tolerance;
    document["minHits"] = study.MinHits;
    document["from"] = study.From ? ordered(StudyDateText(*study.From)) : ordered(nullptr);
    document["to"] = study.To ? ordered(StudyDateText(*study.To)) : ordered(nullptr);
    document["prices"] = study.Prices.empty() ? ordered(nullptr) : ordered(study.Prices);
    // The turns' rule means something only with a price file.
    if (!study.Prices.empty()) {
        const TPivotRule& turns = study.Turns;
        if (turns.Swing) {
            document["swing"] = SwingSizeText(*turns.Swing);
        } else if (const std::optional<int> strength = turns.OneStrength()) {
            document["strength"] = *strength;
        } else {
            document["left"] = turns.Left;
            document["right"] = turns.Right;
        }
        document["plateau"] = PlateauBarName(turns.Plateau);
        document["on"] = PivotPricesName(turns.On);
    }
    if (!study.Ticker.empty()) document["ticker"] = study.Ticker;
    if (study.DateOrder != TDayMonthOrder::NotNeeded)
        document["dateOrder"] = study.DateOrder == TDayMonthOrder::DayFirst ? "dmy" : "mdy";
    ordered pivots = ordered::array();
    for (const TStudyPivot& p : study.Pivots) {
        ordered pivot;
        pivot["name"] = p.Name;
        if (IsEventsLayer(p)) {
            const TStudyCycleSet& s = p.Cycles[0];
            ordered events;
            ordered kinds = ordered::array(), bodies = ordered::array();
            for (const TAstroKind k : s.Events->Kinds) kinds.push_back(AstroKindName(k));
            for (const TBody b : s.Events->Bodies) bodies.push_back(BodyName(b));
            if (!kinds.empty()) events["kinds"] = kinds;
            if (!bodies.empty()) events["bodies"] = bodies;
            if (!s.Events->Angles.empty()) {
                ordered angles = ordered::array();
                for (const double a : s.Events->Angles) angles.push_back(ordered(NumberValue(a)));
                events["angles"] = angles;
            }
            events["helio"] = s.Events->Heliocentric;
            pivot["events"] = std::move(events);
            WriteDrawing(pivot, s);
            pivots.push_back(std::move(pivot));
            continue;
        }
        if (p.Date) {
            pivot["date"] = StudyDateText(*p.Date);
        } else {
            pivot["pivot"] = p.PricePivot;
            pivot["strength"] = p.Strength;
            if (p.Left) pivot["left"] = *p.Left;
            if (p.Right) pivot["right"] = *p.Right;
            if (p.Plateau != TPlateauBar::First) pivot["plateau"] = PlateauBarName(p.Plateau);
            if (p.On != TPivotPrices::HighLow) pivot["on"] = PivotPricesName(p.On);
            if (p.Swing) pivot["swing"] = SwingSizeText(*p.Swing);
        }
        if (p.Kind) pivot["kind"] = PivotKindsName(*p.Kind);
        ordered cycles = ordered::array();
        for (const TStudyCycleSet& s : p.Cycles) {
            ordered set;
            set["name"] = s.Name;
            if (s.Planet) {
                set["planet"] = BodyName(*s.Planet);
                set["degrees"] = NumberValue(s.Degrees);
                set["count"] = s.Count;
                set["helio"] = s.Heliocentric;
                set["backward"] = s.Backward;
                WriteDrawing(set, s);
                cycles.push_back(std::move(set));
                continue;
            }
            if (!s.Ratios.empty()) {
                set["ratios"] = ordered::array();
                for (const double r : s.Ratios) {
                    if (r == std::trunc(r) && r < 0x1p53) set["ratios"].push_back(static_cast<int64_t>(r));
                    else set["ratios"].push_back(r);
                }
                set["of"] = s.RatioOf;
                if (!s.RatioFrom.empty()) set["from"] = s.RatioFrom;
                set["retrace"] = s.Retrace;
                set["unit"] = StudyUnitName(s);
            } else if (!s.Anniversaries.empty()) {
                set["anniversaries"] = s.Anniversaries;
            } else {
                // A preset is written by its name and count, not its numbers,
                // while its numbers are still the preset's.
                const bool preset = !s.Preset.empty() && s.Offsets == PresetOffsets(s.Preset, s.Count);
                if (preset) set["preset"] = s.Preset;
                if (!s.Offsets.empty() && !preset) set["offsets"] = s.Offsets;
                else set["count"] = s.Count;
                set["unit"] = StudyUnitName(s);
                if (s.Unit == TCountUnit::Other) set["other"] = NumberValue(s.Other);
                set["backward"] = s.Backward;
            }
            if (s.Offsets.empty() && s.Ratios.empty() && s.Anniversaries.empty()) {
                set["base"] = NumberValue(s.Base);
                set["naturalSquares"] = s.Options.NaturalSquares;
                set["squareOfNine"] = s.Options.SquareOfNine;
                set["squareRoots"] = s.Options.SquareRoots;
                set["tangent"] = s.Options.Tangent;
            }
            WriteDrawing(set, s);
            cycles.push_back(std::move(set));
        }
        pivot["cycles"] = std::move(cycles);
        pivots.push_back(std::move(pivot));
    }
    document["pivots"] = std::move(pivots);
    return document.dump(2) + "\n";
}


}  // namespace horavant
