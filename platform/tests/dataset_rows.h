#pragma once
// A dataset's records as texts, field by field, for comparing in tests.
#include <string>
#include <vector>

#include "platform/dataset.h"

namespace testing_platform {

using TRows = std::vector<std::vector<std::string>>;

inline TRows ReadRows(TDataSet& data) {
  TRows rows;
  for (data.First(); !data.Eof(); data.Next()) {
    std::vector<std::string> row;
    for (int32_t k = 0; k < data.FieldCount(); ++k) row.push_back(data.Fields(k)->AsString());
    rows.push_back(row);
  }
  return rows;
}

}  // namespace testing_platform
