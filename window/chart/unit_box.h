#pragma once
// The unit boxes of the set dialogs. Each item carries its count unit and,
// for a unit that counts on a calendar, the calendar's code as its data.
#include <QComboBox>
#include <QString>
#include <QVariant>

#include "sessions/count_unit.h"

namespace horavant::chart {

void AddUnitItem(QComboBox& box, const QString& text, const QVariant& data, TCountUnit unit);
// "sessions of XNYS", "trading hours of XNYS", "trading minutes of XNYS".
void AddCalendarUnitItem(QComboBox& box, TCountUnit unit, const QString& calendar);
// The sessions of a calendar and, when it has session hours, its trading
// hours and minutes.
void AddCalendarUnitItems(QComboBox& box, const QString& calendar);
TCountUnit CountUnitAt(const QComboBox& box, int index);
// The item of the unit (and, counted on a calendar, of that calendar), or
// -1. A calendar the box does not list (the bars of a price file,
// "bars+XNYS") gets its item when adding is allowed, so that a set keeps
// what it counts.
int UnitItem(QComboBox& box, TCountUnit unit, const QString& calendar, bool addMissing);

}  // namespace horavant::chart
