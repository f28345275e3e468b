#pragma once
// The user's locale settings as the original platform reported them:
// date and time formats in its tokens (d dd ddd dddd, M MM MMM MMMM, yy yyyy,
// h hh H HH, m mm, s ss, tt; literal letters in single quotes).
#include <string>

// Converts a strftime pattern ("%d/%m/%Y") into those tokens ("dd/MM/yyyy").
// Conversions without a token of their own are dropped.
std::string StrftimeToWindowsFormat(const std::string& pattern);

// The locale's short date / time format and date separator, from the
// environment (LC_ALL, LC_TIME, LANG). Without a locale ("C", "POSIX" or
// none): "dd/MM/yyyy", "HH:mm:ss" and "/".
std::string SystemShortDateFormat();
std::string SystemShortTimeFormat();
char SystemDateSeparator();
