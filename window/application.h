#pragma once
// What the program sets up before and around its window.
#include <QString>

namespace horavant {

// The application title from the path the program was started from: the file
// name without its folder, cut at its first period, the first character upper
// case and every later one lower case ("/usr/bin/horavant" gives "Horavant").
QString ApplicationTitleFromPath(const QString& path);

// Makes the user's locale the process's one and reads the regional formats
// from it, as the command-line tool does. Number formatting of the C library
// stays in the C locale: the formats record carries the decimal mark.
void ReadRegionalFormatsOfUser();

}  // namespace horavant
