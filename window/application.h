#pragma once
// What the program sets up before and around its window.
#include <QString>

namespace horavant {

// The application title from the path the program was started from: the file
// name without its folder, cut at its first period, the first character upper
// case and every later one lower case ("/usr/bin/horavant" gives "Horavant").
QString ApplicationTitleFromPath(const QString& path);

}  // namespace horavant
