// Every command that writes records, run with ISO 8601 inputs under four
// locales, checked against the one schema: the same field names in CSV and
// JSON, numbers as JSON numbers (with '.' in CSV), ISO date-times and dates,
// and every field but the regional texts the same under every locale.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "export/export_schema.h"
#include "run_program.h"

namespace horavant::cli::testing {
namespace {

using ordered_json = nlohmann::ordered_json;

const std::string kPrices = std::string(HORAVANT_PRICE_FIXTURES) + "/yahoo.csv";
const std::string kStudy = std::string(HORAVANT_STUDY_FIXTURES) + "/worked.json";
const std::string kBacktestStudy = std::string(HORAVANT_STUDY_FIXTURES) + "/backtest.json";
const std::string kCyclePrices = std::string(HORAVANT_PRICE_FIXTURES) + "/cycle21.csv";
const std::string kScanFixtures = HORAVANT_SCAN_FIXTURES;

const char* const kLocales[] = {"en_US.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8"};

struct TSchemaCase {
    std::string name;
    std::vector<std::string> args;  // without --output
    TListKind list;
    bool sessions = false;
};

std::ostream& operator<<(std::ostream& os, const TSchemaCase& c) { return os << c.name; }

const TSchemaCase kCases[] = {
    {"Project", {"project", "--start", "2000-03-24T18:00", "--count", "3", "--square-roots"}, TListKind::Projection},
    {"ProjectSessions",
     {"project", "--unit", "sessions", "--calendar", "XNYS", "--start", "2024-12-20", "--count", "3"},
     TListKind::Projection, true},
    {"ProjectFromAPivot", {"project", "--start-pivot", "1", "--prices", kPrices, "--strength", "2", "--count", "2"},
     TListKind::Projection},
    {"Diff", {"diff", "--start", "2000-03-24", "--end", "2001-05-01T18:45:30.250"}, TListKind::Interval},
    {"DiffDefaultStart", {"--now", "2026-06-15T09:30", "diff"}, TListKind::Interval},
    {"DiffSessions", {"diff", "--calendar", "XNYS", "--start", "2024-12-20", "--end", "2025-01-10"},
     TListKind::Interval, true},
    {"Shift", {"shift", "--start", "2000-01-01", "--amount", "1", "--unit", "months"}, TListKind::Shift},
    {"ShiftSessions", {"shift", "--unit", "sessions", "--calendar", "XNYS", "--start", "2024-12-31", "--amount", "2"},
     TListKind::Shift, true},
    {"Sessions", {"sessions", "--calendar", "XNYS", "--from", "2025-01-01", "--to", "2025-01-10"}, TListKind::Sessions},
    {"SessionHours", {"sessions", "--calendar", "XNYS", "--from", "2024-11-27", "--to", "2024-12-03", "--hours"},
     TListKind::SessionHours},
    {"ProjectTradingHours",
     {"project", "--unit", "trading-hours", "--calendar", "XNYS", "--start", "2024-11-29T10:00", "--count", "3"},
     TListKind::Projection, true},
    {"DiffTradingMinutes",
     {"diff", "--unit", "trading-minutes", "--calendar", "XNYS", "--start", "2024-11-29T10:00", "--end", "2024-12-09"},
     TListKind::Interval, true},
    {"ShiftTradingHours",
     {"shift", "--unit", "trading-hours", "--calendar", "XNYS", "--start", "2024-11-29T10:00", "--amount", "40"},
     TListKind::Shift, true},
    {"Holidays", {"holidays", "--calendar", "XNYS", "--from", "2025-01-01", "--to", "2025-01-31"}, TListKind::Holidays},
    {"Prices", {"prices", "--prices", kPrices}, TListKind::Prices},
    {"Pivots", {"pivots", "--prices", kPrices, "--strength", "2", "--from", "2024-01-01", "--to", "2024-02-29"},
     TListKind::Pivots},
    {"Clusters", {"clusters", "--study", kStudy}, TListKind::Clusters},
    {"Backtest", {"backtest", "--study", kBacktestStudy}, TListKind::Backtest},
    {"Cycles", {"cycles", "--prices", kCyclePrices, "--top", "3", "--calendar", "XNYS"}, TListKind::CycleScan},
    {"Ratios", {"ratios", "--from", "2024-01-01T06:00", "--to", "2024-01-11T18:00"}, TListKind::Ratios},
    {"RatiosSessions", {"ratios", "--from", "2024-06-03", "--to", "2024-06-14", "--unit", "sessions", "--calendar",
                        "XNYS", "--retrace"},
     TListKind::Ratios, true},
    {"RatiosTradingMinutes", {"ratios", "--from", "2024-06-03T09:30", "--to", "2024-06-04T09:30", "--unit",
                              "trading-minutes", "--calendar", "XNYS", "--extend-from", "2024-06-07T15:00"},
     TListKind::Ratios, true},
    {"Scan", {"scan", "--template", kScanFixtures + "/template.json", kScanFixtures + "/aaa.csv"}, TListKind::Scan},
    {"AstroEvents", {"astro", "events", "--from", "2024-01-01", "--to", "2024-01-31", "--bodies", "sun,moon,mercury"},
     TListKind::AstroEvents},
    {"Step", {"step", "--start", "2000-03-24", "--end", "2001-05-01T18:45:30.250"}, TListKind::Step},
    {"StepDown", {"step", "--down", "--start", "2000-03-24", "--end", "2000-03-25T06:00"}, TListKind::Step},
    {"Schema", {"schema"}, TListKind::Schema},
};

bool IsCsvNumber(const std::string& text, bool whole) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    return !whole || text.find_first_not_of("-0123456789") == std::string::npos;
}

const std::regex kIsoPattern(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})");
const std::regex kIsoOffsetPattern(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
const std::regex kDatePattern(R"(\d{4}-\d\d-\d\d)");

// Checks one JSON value against its field; a message when it does not fit.
std::string JsonMisfit(const ordered_json& value, const TField& field) {
    if (field.Nullable && value.is_null()) return "";
    switch (field.Kind) {
    case TFieldKind::Whole: return value.is_number_integer() ? "" : "not a whole JSON number";
    case TFieldKind::Number: return value.is_number() ? "" : "not a JSON number";
    case TFieldKind::Text:
        // A date-time written as a text field would be one the schema does not name.
        if (value.is_string() && std::regex_search(value.get<std::string>(), std::regex(R"(^\d{4}-\d\d-\d\dT)")))
            return "a date-time in a text field";
        return value.is_string() ? "" : "not a string";
    case TFieldKind::IsoOffset:
        return value.is_string() && std::regex_match(value.get<std::string>(), kIsoOffsetPattern)
                   ? ""
                   : "not ISO 8601 with an offset";
    case TFieldKind::Iso:
        return value.is_string() && std::regex_match(value.get<std::string>(), kIsoPattern) ? "" : "not ISO 8601";
    case TFieldKind::Date:
        return value.is_string() && std::regex_match(value.get<std::string>(), kDatePattern) ? "" : "not a date";
    case TFieldKind::Flag: return value.is_boolean() ? "" : "not true or false";
    case TFieldKind::Dates:
        if (!value.is_array()) return "not an array";
        for (const ordered_json& item : value)
            if (!item.is_string() || !std::regex_match(item.get<std::string>(), kDatePattern)) return "not dates";
        return "";
    }
    return "an unknown kind";
}

// The fields of the case's list that stand in one format (leaving out those
// only in the other).
std::vector<const TField*> Fields(const TSchemaCase& c, TFieldFormats leftOut) {
    std::vector<const TField*> fields;
    for (const TField& f : ListSchema(c.list).Fields)
        if ((c.sessions || !f.SessionsOnly) && f.Formats != leftOut) fields.push_back(&f);
    return fields;
}

TRunResult RunIn(const char* locale, std::vector<std::string> args, const char* output) {
    args.push_back("--output");
    args.push_back(output);
    TRunOptions options;
    options.environment = {std::string("LC_ALL=") + locale};
    return RunCli(args, options);
}

class SchemaCase : public ::testing::TestWithParam<TSchemaCase> {};

TEST_P(SchemaCase, JsonAndCsvFollowTheSchemaInEveryLocale) {
    const TSchemaCase& c = GetParam();
    const std::vector<const TField*> fields = Fields(c, TFieldFormats::CsvOnly);
    const std::vector<const TField*> csvFields = Fields(c, TFieldFormats::JsonOnly);
    std::string header;
    for (const TField* f : csvFields) header += (header.empty() ? "" : ",") + std::string(f->Name);

    // The fields other than the regional texts, as the first locale wrote them.
    std::vector<std::map<std::string, std::string>> firstValues;
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        const TRunResult json = RunIn(locale, c.args, "json");
        ASSERT_EQ(json.status, 0) << json.err;
        const ordered_json document = ordered_json::parse(json.out);
        ASSERT_TRUE(document.is_array());
        ASSERT_FALSE(document.empty());
        std::vector<std::map<std::string, std::string>> values;
        for (const ordered_json& record : document) {
            ASSERT_TRUE(record.is_object());
            std::vector<std::string> keys;
            for (const auto& item : record.items()) keys.push_back(item.key());
            std::vector<std::string> names;
            for (const TField* f : fields) names.emplace_back(f->Name);
            ASSERT_EQ(keys, names) << record.dump();
            std::map<std::string, std::string> kept;
            for (const TField* f : fields) {
                const ordered_json& value = record[std::string(f->Name)];
                EXPECT_EQ(JsonMisfit(value, *f), "") << f->Name << " in " << record.dump();
                if (f->Name != "text") kept[std::string(f->Name)] = value.dump();
            }
            values.push_back(kept);
        }
        if (firstValues.empty()) firstValues = values;
        EXPECT_EQ(values, firstValues) << "a field other than text differs from " << kLocales[0];

        const TRunResult csv = RunIn(locale, c.args, "csv");
        ASSERT_EQ(csv.status, 0) << csv.err;
        const auto rows = ParseCsv(csv.out);
        ASSERT_EQ(rows.size(), document.size() + 1);
        ASSERT_FALSE(rows.empty());
        std::string written;
        for (const std::string& name : rows[0]) written += (written.empty() ? "" : ",") + name;
        EXPECT_EQ(written, header);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].size(), csvFields.size());
            for (std::size_t i = 0; i < csvFields.size(); ++i) {
                const TField& f = *csvFields[i];
                const std::string& cell = rows[r][i];
                if (f.Formats == TFieldFormats::CsvOnly) {
                    EXPECT_TRUE(cell.empty() || std::regex_match(cell, kDatePattern)) << f.Name << ": " << cell;
                    continue;
                }
                const ordered_json& value = document[r - 1][std::string(f.Name)];
                if (f.Nullable && value.is_null()) {
                    EXPECT_EQ(cell, "") << f.Name;
                } else if (f.Kind == TFieldKind::Flag) {
                    EXPECT_EQ(cell, value.dump()) << f.Name;
                } else if (f.Kind == TFieldKind::Whole || f.Kind == TFieldKind::Number) {
                    EXPECT_TRUE(IsCsvNumber(cell, f.Kind == TFieldKind::Whole)) << f.Name << ": " << cell;
                    EXPECT_EQ(cell, value.dump()) << f.Name;  // the same digits as the JSON number
                } else {
                    EXPECT_EQ(cell, value.get<std::string>()) << f.Name;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SchemaCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The help of schema and the table it prints come from the one schema.
TEST(SchemaCommand, PrintsEveryListAndFitsTheManualPage) {
    const TRunResult r = RunCli({"schema"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, SchemaText());
    for (const TListSchema& list : ExportSchema())
        EXPECT_NE(r.out.find(std::string(list.Commands) + ":\n"), std::string::npos) << list.Commands;
    // An indented block of the manual page at 80 columns has 72 of them.
    for (const std::string& line : SplitLines(r.out)) EXPECT_LE(line.size(), 72u) << line;
    // Within a list the kinds start in one column and the meanings in another,
    // however long a name; the fields only some counts write say which.
    std::size_t kindAt = 0, meaningAt = 0;
    for (const std::string& line : SplitLines(r.out)) {
        if (!line.starts_with("  ")) {
            kindAt = meaningAt = 0;
            continue;
        }
        const std::size_t name = line.find(' ', 2), kind = line.find_first_not_of(' ', name);
        const std::size_t meaning = line.find_first_not_of(' ', line.find(' ', kind));
        if (kindAt == 0) kindAt = kind, meaningAt = meaning;
        EXPECT_EQ(kind, kindAt) << line;
        EXPECT_EQ(meaning, meaningAt) << line;
    }
    for (const TListSchema& list : ExportSchema()) {
        for (const TField& f : list.Fields) {
            if (f.SessionsOnly) {
                EXPECT_NE(r.out.find(std::string(f.Meaning) + " (sessions, trading time)"), std::string::npos)
                    << list.Commands << " " << f.Name;
            }
        }
    }
}

// A trading-time unit comes back in its record spelled as --unit takes it.
TEST(SchemaCommand, TradingUnitsAreSpelledAsGiven) {
    for (const std::string unit : {"trading-hours", "trading-minutes"}) {
        const TRunResult r = RunCli({"diff", "--unit", unit, "--calendar", "XNYS", "--start", "2024-11-29T10:00", "--end",
                                     "2024-12-09", "--output", "json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const ordered_json document = ordered_json::parse(r.out);
        EXPECT_EQ(document.back()["unit"], unit);
    }
}

// The README's table of the lists names the schema's fields, in order.
TEST(SchemaCommand, TheReadmeTableIsTheSchema) {
    std::ifstream in(HORAVANT_README);
    ASSERT_TRUE(in) << HORAVANT_README;
    std::map<std::string, std::string> rows;
    const std::regex row(R"(\| `([a-z][a-z -]*)` \| (.+) \|)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row)) rows[m[1]] = m[2];
    }
    for (const TListSchema& list : ExportSchema()) {
        std::string fields;
        for (const TField& f : list.Fields)
            fields += f.SessionsOnly ? "[, " + std::string(f.Name) + "]"
                                     : (fields.empty() ? "" : ", ") + std::string(f.Name);
        EXPECT_EQ(rows[std::string(list.Commands)], fields) << list.Commands;
    }
}

}  // namespace
}  // namespace horavant::cli::testing
