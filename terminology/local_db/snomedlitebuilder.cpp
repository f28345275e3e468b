/*
 * Builds the folder's database through the process-wide manager; exceptions propagate to the pool.
 */
#include "terminology/local_db/snomedlitebuilder.h"

#include "terminology/local_db/snomedlite.h"

void TebSnomedLiteBuilder::Execute(TThread&) {
  Ref<ISnomedLiteManager> manager;
  GetSnomedLiteManager(manager);
  manager->BuildDatabase(folder_);
}
