/*
 * Fills a combo box with count units and finds them again: each item holds its unit under a role
 * of its own and its calendar code as the ordinary data, and lookups compare these, not the text.
 */
#include "unit_box.h"

#include "sessions/calendars.h"

namespace horavant::chart {
namespace {
// addItem keeps the calendar's code under Qt::UserRole, so the unit goes one role higher.
constexpr int kCountUnitRole = Qt::UserRole + 1;
}  // namespace

void AddUnitItem(QComboBox& box, const QString& text, const QVariant& data, TCountUnit unit) {
    box.addItem(text, data);
    box.setItemData(box.count() - 1, static_cast<int>(unit), kCountUnitRole);
}

void AddCalendarUnitItem(QComboBox& box, TCountUnit unit, const QString& calendar) {
    const QString what = unit == TCountUnit::Sessions       ? QStringLiteral("sessions")
                         : unit == TCountUnit::TradingHours ? QStringLiteral("trading hours")
                                                            : QStringLiteral("trading minutes");
    AddUnitItem(box, QStringLiteral("%1 of %2").arg(what, calendar), calendar, unit);
}

void AddCalendarUnitItems(QComboBox& box, const QString& calendar) {
    AddCalendarUnitItem(box, TCountUnit::Sessions, calendar);
    const std::optional<std::string_view> code = CalendarCodeOf(calendar.toStdString());
    // A calendar with no fixed code, or without session hours, gets the sessions item alone.
    if (!code || !CalendarByCode(*code).SessionHours()) return;
    AddCalendarUnitItem(box, TCountUnit::TradingHours, calendar);
    AddCalendarUnitItem(box, TCountUnit::TradingMinutes, calendar);
}

TCountUnit CountUnitAt(const QComboBox& box, int index) {
    return static_cast<TCountUnit>(box.itemData(index, kCountUnitRole).toInt());
}

int UnitItem(QComboBox& box, TCountUnit unit, const QString& calendar, bool addMissing) {
    // For a unit that does not count on a calendar, the calendar passed in is ignored and the
    // first item of the unit matches.
    for (int i = 0; i < box.count(); ++i)
        if (CountUnitAt(box, i) == unit && (!CountsOnCalendar(unit) || box.itemData(i).toString() == calendar))
            return i;
    if (!addMissing || !CountsOnCalendar(unit) || calendar.isEmpty()) return -1;
    AddCalendarUnitItem(box, unit, calendar);
    return box.count() - 1;
}

}  // namespace horavant::chart
