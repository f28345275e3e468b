#pragma once
// Text crosses into Qt here: single-byte (Latin-1) inside, QString outside.
// Latin-1 maps every byte to one character and back, so file names keep
// their bytes.
#include <QString>
#include <string>

inline QString ToQString(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text) { return text.toLatin1().toStdString(); }
