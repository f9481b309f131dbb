#pragma once
// What the chart keeps between runs, in the program's settings: the user's
// cycle set templates (cycle_set_templates.h) and the view of each study
// file, so that a study opens where it was left.
#include <QString>

#include <optional>
#include <utility>

#include "base/serial_date.h"

class QSettings;

namespace horavant::chart {

// The program's settings.
QSettings& ChartSettings();

// The dates a study file was last shown from and to (none kept: none).
void KeepStudyView(QSettings& settings, const QString& studyPath, TSerialDateTime from, TSerialDateTime to);
std::optional<std::pair<TSerialDateTime, TSerialDateTime>> StudyView(QSettings& settings, const QString& studyPath);

}  // namespace horavant::chart
