#pragma once
// Rows of a dataset kept as one settings section of the framework's global
// storage: each entry's value is a row, its comma-text items (commas and
// blanks separate, double quotes keep both) the field values in field order.
//
//   [CX_DEFAULTS]            LoadDatasetFromINI(defaults, "CX_DEFAULTS");
//   1=MC,AUSHIC              // rows ("MC", "AUSHIC"), ("PEN", "AUSDVA")
//   2=PEN,AUSDVA
#include <string>

class TDataSet;

// Entries are taken from the last to the first, each inserted, assigned and
// posted, so a dataset that inserts before its current record ends in the
// section's order. Items beyond the last field are ignored. A row that
// raises one of the platform's exceptions is logged ("LoadDatasetFromINI")
// and cancelled, and the next is taken; reading the section and exceptions
// of other kinds raise to the caller.
void LoadDatasetFromINI(TDataSet& dataSet, const std::string& section);
