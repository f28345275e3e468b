/*
 * Keeps parsed archetypes in a vector, in the order they were added, and hands out shared
 * references to them. Find looks an id up in the list and turns to Download on a miss; LoadFile
 * looks a file name up and turns to the ADL loader. Both pass what they read to Add, which makes
 * no second entry for a listed id and then lets Trim drop entries from the front. ReadFolder runs
 * LoadFile over the files of a folder.
 */
#include "archetypes/reading/adlmanager.h"

#include "archetypes/reading/adlloader.h"
#include "config/frameworkconfig.h"
#include "config/gen/terminology.h"
#include "framework/core/exceptions.h"
#include "framework/core/filelist.h"
#include "framework/core/framework.h"
#include "framework/net/tsl_http.h"
#include "platform/sysutils.h"

namespace {

// An empty id is refused, and so is one with a slash, a percent sign, a space or a byte outside
// ASCII. The ranges are compared by hand, so the locale has no say in what counts as a letter.
bool IsDownloadableId(const std::string& id) {
  if (id.empty()) return false;
  for (char c : id) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

// The reply body, refused once it grows past the limit: a reply without a
// length or with a false one cannot fill the memory.
class TCappedReply : public TStringStream {
 public:
  int32_t Write(const void* buffer, int32_t count) override {
    // A write that ends exactly at 8388608 bytes passes; one byte more raises before anything of
    // that block is stored.
    if (Position() + count > kMaxArchetypeDownload)
      throw EADLNotAvailableError("The archetype reply is larger than " + IntToStr(kMaxArchetypeDownload) + " bytes");
    return TStringStream::Write(buffer, count);
  }
};

}  // namespace

TADLManager::TADLManager() = default;
TADLManager::~TADLManager() = default;

void TADLManager::Check(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(entries_.size()))
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

// The entry owns the record, so the pointer holds until that entry is deleted, trimmed or cleared;
// growth of the vector does not move it.
TADLrecord* TADLManager::GetRecord(int32_t index) {
  Check(index);
  return entries_[static_cast<size_t>(index)].record.get();
}

int32_t TADLManager::Add(const Ref<IArchetype>& archetype, const std::string& fileName) {
  if (!archetype) throw EADLNotAvailableError("No archetype to add");
  std::string id;
  archetype->GetArchetypeId(id);
  const int32_t listed = IndexOf(id);
  // The archetype first listed under an id stays: the new one and its file name are dropped.
  if (listed >= 0) return listed;
  auto record = std::make_unique<TADLrecord>();
  record->archetype = archetype;
  record->fileName = fileName;
  entries_.push_back({id, std::move(record)});
  const int32_t index = Count() - 1;
  Trim();
  return index;
}

bool TADLManager::Find(const std::string& id, Ref<IArchetype>& archetype) {
  archetype = nullptr;
  const int32_t index = IndexOf(id);
  if (index >= 0) {
    TADLrecord* record = GetRecord(index);
    archetype = record->archetype;
    ++record->useCount;
    return true;
  }
  Ref<IArchetype> downloaded;
  Download(id, downloaded);
  std::string readId;
  downloaded->GetArchetypeId(readId);
  // Kept under the id the text carries, which may not be the one asked for.
  Add(downloaded, readId + ".adl");
  // The caller gets a reference of its own, good even if Add has already trimmed the entry away,
  // as it does at capacity 0.
  archetype = downloaded;
  return true;
}

void TADLManager::Clear() { entries_.clear(); }

void TADLManager::Delete(int32_t index) {
  Check(index);
  entries_.erase(entries_.begin() + index);
}

int32_t TADLManager::IndexOf(const std::string& id) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (SameText(entries_[i].id, id)) return static_cast<int32_t>(i);
  return -1;
}

// The front entry is the oldest added, so 21 entries at capacity 20 lose entry 0. The test for an
// empty list ends the loop when the capacity is negative.
void TADLManager::Trim() {
  while (Count() > 0 && Count() > capacity_) Delete(0);
}

bool TADLManager::FindByFileName(const std::string& fileName, Ref<IArchetype>& archetype) {
  archetype = nullptr;
  for (const TEntry& entry : entries_) {
    if (SameText(entry.record->fileName, fileName)) {
      archetype = entry.record->archetype;
      return true;
    }
  }
  return false;
}

void TADLManager::LoadFile(const std::string& path, Ref<IArchetype>& archetype) {
  const std::string fileName = ExtractFileName(path);
  // The bare file name decides, so the folder plays no part in the match.
  if (FindByFileName(fileName, archetype)) return;
  Ref<IArchetype> read;
  LoadADLFile(path, "Autodetect", read);
  Add(read, fileName);
  archetype = read;
}

int32_t TADLManager::ReadFolder(const std::string& folder, TStringList& list) {
  TFileList files;
  files.SetMask("*.adl");
  files.SetDirectory(folder);
  files.ReadFileNames();
  const std::string directory = IncludeTrailingPathDelimiter(folder);
  for (int32_t i = 0; i < files.Count(); ++i) {
    const std::string& name = files[i];
    try {
      Ref<IArchetype> archetype;
      LoadFile(directory + name, archetype);
      std::string id;
      archetype->GetArchetypeId(id);
      list.SetValue(name, id);
    } catch (const std::exception& e) {
      LogToFramework(2, "Error loading archetype", name);
      LogExceptionToFramework(e, "TADLManager.ReadFolder");
    }
  }
  return files.Count();
}

void TADLManager::Download(const std::string& id, Ref<IArchetype>& archetype) {
  archetype = nullptr;
  if (!IsDownloadableId(id))
    throw EADLNotAvailableError("The archetype id \"" + id + "\" cannot be downloaded: only letters, digits, \"_\", \"-\" and \".\" may name one");
  const std::string base = GetFrameworkConfig()->GetArchetypeConfig()->GetDownloadBase();
  if (base.empty())
    throw EADLNotAvailableError("The archetype \"" + id + "\" is not listed and no archetype download address is set");
  const TtslURI uri(base);
  if (uri.Protocol() != "http" && uri.Protocol() != "https")
    throw EADLNotAvailableError("The archetype download address \"" + base + "\" is not an http or https address");
  TtslHTTPClient http;
  TCappedReply reply;
  // The base is joined as it stands, so it has to end with its own separator.
  http.Get(base + FormURLEncode(id) + ".adl", reply);
  reply.SetPosition(0);
  LoadADLStream(reply, "Autodetect", archetype);
}
