#include "cycle_set_templates.h"

#include <QSettings>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/serial_date.h"

namespace horavant::chart {
namespace {

using Json = nlohmann::ordered_json;

const QString kTemplatesKey = QStringLiteral("chart/cycleSetTemplates");

// A study of one pivot holding the set: the study file's writer and reader
// are the template's.
TStudy StudyOf(const TCycleSetChoice& choice) {
    TStudy study;
    study.Calendar = CountsOnCalendar(choice.Set.Unit) ? choice.Calendar : std::string();
    study.FirstDay = choice.FirstDay;
    TStudyPivot pivot;
    pivot.Name = "template";
    pivot.Date = *SerialFromCalendarDate(2000, 1, 1);  // a pivot the reader takes, not kept
    pivot.Cycles = {choice.Set};
    study.Pivots = {pivot};
    return study;
}

}  // namespace

std::string CycleSetTemplatesJson(const TCycleSetTemplates& templates) {
    Json all = Json::array();
    for (const TCycleSetChoice& choice : templates) {
        const Json study = Json::parse(StudyToJson(StudyOf(choice)));
        Json one;
        one["calendar"] = study["calendar"];
        one["firstDay"] = study["firstDay"];
        one["cycleSet"] = study["pivots"][0]["cycles"][0];
        all.push_back(std::move(one));
    }
    return all.dump(2) + "\n";
}

TCycleSetTemplates CycleSetTemplatesFromJson(std::string_view text, std::string_view fileName) {
    const std::string name(fileName);
    Json all;
    try {
        all = Json::parse(text);
    } catch (const Json::exception& e) {
        throw EConvertError(name + ": " + e.what());
    }
    if (!all.is_array()) throw EConvertError(name + ": the templates must be a JSON array");
    TCycleSetTemplates templates;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Json& one = all[i];
        const std::string where = name + " template " + std::to_string(i + 1);
        if (!one.is_object() || !one.contains("cycleSet"))
            throw EConvertError(where + ": needs its \"cycleSet\"");
        Json study;
        study["calendar"] = one.value("calendar", Json(nullptr));
        study["firstDay"] = one.value("firstDay", Json(0));
        study["pivots"] = Json::array({Json{{"date", "2000-01-01"}, {"cycles", Json::array({one["cycleSet"]})}}});
        TStudy read;
        try {
            read = ReadStudyText(study.dump(), where, {});
        } catch (const EConvertError& e) {
            // Named by the template file's own pointer.
            std::string message = e.Message();
            const std::string inStudy = ": /pivots/0/cycles/0";
            if (const std::size_t at = message.find(inStudy); at != std::string::npos)
                message.replace(at, inStudy.size(), ": /" + std::to_string(i) + "/cycleSet");
            throw EConvertError(message);
        }
        TCycleSetChoice choice;
        choice.Set = read.Pivots.at(0).Cycles.at(0);
        choice.Calendar = read.Calendar;
        choice.FirstDay = read.FirstDay;
        templates.push_back(std::move(choice));
    }
    return templates;
}

TCycleSetTemplates LoadCycleSetTemplates(QSettings& settings) {
    const QString text = settings.value(kTemplatesKey).toString();
    if (text.isEmpty()) return {};
    try {
        return CycleSetTemplatesFromJson(text.toStdString(), "the settings' cycle set templates");
    } catch (const Exception&) {
        // Unreadable (written by hand, or by another version): none is
        // offered, and the next template saved replaces them.
        return {};
    }
}

void SaveCycleSetTemplates(QSettings& settings, const TCycleSetTemplates& templates) {
    settings.setValue(kTemplatesKey, QString::fromStdString(CycleSetTemplatesJson(templates)));
    settings.sync();
}

TCycleSetTemplates WithTemplate(TCycleSetTemplates templates, const TCycleSetChoice& choice) {
    TCycleSetChoice added = choice;
    if (added.Set.Name.empty()) added.Set.Name = CycleSetName(added.Set);
    // A template has no look of its own: the study gives it one.
    added.Set.Color.clear();
    added.Set.Style = TLineStyle::Solid;
    added.Set.Visible = true;
    std::erase_if(templates, [&](const TCycleSetChoice& t) { return t.Set.Name == added.Set.Name; });
    templates.push_back(std::move(added));
    return templates;
}

}  // namespace horavant::chart
