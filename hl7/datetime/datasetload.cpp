/*
 * Turns the entries of one settings section into dataset rows by insert, assign and post, with a
 * try block inside the loop so that one bad row does not stop the rest.
 */
#include "hl7/datetime/datasetload.h"

#include <algorithm>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/settings/storeintf.h"
#include "platform/classes.h"
#include "platform/dataset.h"

void LoadDatasetFromINI(TDataSet& dataSet, const std::string& section) {
  Ref<IFramework> framework = GetFramework();
  TStringList entries;
  framework->GetGlobalStorage()->ReadSectionValues(section, entries);
  TStringList items;
  for (int32_t i = entries.Count() - 1; i >= 0; --i) {
    try {
      items.SetCommaText(entries.ValueFromIndex(i));
      dataSet.Insert();
      // With three items and two fields, two are assigned; with one item, the second field stays
      // unassigned.
      const int32_t count = std::min(items.Count(), dataSet.FieldCount());
      for (int32_t k = 0; k < count; ++k) dataSet.Fields(k)->SetAsString(items[k]);
      dataSet.Post();
    } catch (const Exception& e) {
      // A half-filled row is dropped, not left open for the next Insert to trip over.
      dataSet.Cancel();
      framework->GetLog()->LogException(&e, "LoadDatasetFromINI");
    }
  }
}
