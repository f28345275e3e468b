#pragma once
// Date-times as XML Schema text ("2011-03-01T13:05:09.007Z"), as JSON members
// and XML documents carry them.
#include <string>

#include "platform/datetime.h"

// "yyyy-mm-dd" for a value without time of day, else "yyyy-mm-ddThh:nn:ss.zzzZ";
// the value is written as held (no zone conversion).
std::string DateTimeToXMLText(TDateTime value);

// Reads "yyyy[-mm[-dd]][Thh[:nn[:ss]][.zzz](Z|+hh[:nn]|-hh[:nn])]" and returns the
// time in UTC. A time part needs a zone designator unless allowMissingZone is
// set (the XML document model reads zone-less times as UTC). Raises
// EConvertError "XML DateTime conversion error (<text>)" on a broken pattern and
// the platform's encode errors on fields out of range.
TDateTime XMLTextToDateTime(const std::string& text, bool allowMissingZone = false);
