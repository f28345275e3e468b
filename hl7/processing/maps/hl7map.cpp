/*
 * Resolves a name such as "ORU_R01" to a structure map, checks a message's segment ids against it
 * and then turns paths into segment indexes. SelectTemplate tries the built-in structure, the maps
 * already loaded, the map text, one alias and last the custom handlers; ValidateIds parses the ids
 * with whichever was selected. SegmentIndex and SegmentCount read that parse, so a validation has
 * to come first. The custom handlers are kept in the settings storage and reached through one
 * process-wide list, created on demand, while the map store itself has no locking.
 */
#include "hl7/processing/maps/hl7map.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "framework/core/creationlock.h"
#include "framework/core/framework.h"
#include "framework/settings/syncbracket.h"
#include "platform/resources.h"
#include "platform/sysutils.h"

namespace {

// A line a map's text does not use: empty after trimming, or a comment.
bool IsComment(const std::string& line) {
  const std::string trimmed = Trim(line);
  return trimmed.empty() || trimmed[0] == '#' || trimmed[0] == '/' || trimmed[0] == ';';
}

// Only an untrimmed "$$$" at the very start counts; an indented one is an ordinary map line. A
// line shorter than three characters compares unequal.
bool IsHeader(const std::string& line) { return line.compare(0, 3, "$$$") == 0; }

TStringList MakeAliases() {
  TStringList aliases;
  for (const char* alias : {"ORU_RO1=ORU_R01", "ORU_=ORU_R01", "ORU_O01=ORU_R01", "ORU_Z03=ORU_R01", "ACK_R01=ACK_"})
    aliases.Add(alias);
  // Yields SIU_S12 to SIU_S24; S25 gets no alias, which is why S26 is added separately.
  for (int event = 12; event <= 24; ++event) aliases.Add("SIU_S" + std::to_string(event) + "=SIU_");
  aliases.Add("SIU_S26=SIU_");
  // The zero pads one-digit events: 1 gives "SRM_S01=SRM_", 10 gives "SRM_S10=SRM_".
  for (int event = 1; event <= 11; ++event)
    aliases.Add(std::string("SRM_S") + (event < 10 ? "0" : "") + std::to_string(event) + "=SRM_");
  for (const char* alias : {"ADT_A04=ADT_A28", "REF_Z16=REF_I12", "OUL_R21=ORU_R01"}) aliases.Add(alias);
  return aliases;
}

// A raw pointer that owns one reference, counted by hand in GetCustomHandlerList and given back in
// ReleaseCustomHandlerList.
std::atomic<ICustomHandlerList*> gHandlers{nullptr};

TebCreationLock& HandlersLock() {
  static TebCreationLock* lock = new TebCreationLock;  // never destroyed: used while the process ends
  return *lock;
}

}  // namespace

const TStringList& MessageMapAliases() {
  static const TStringList aliases = MakeAliases();
  return aliases;
}

void LoadBuiltInMaps(THL7Map& maps) {
  maps.AllTemplates().SetText(platform::LoadResourceText("TXT", "MESSAGEMAP"));
  maps.TemplateMaps().Assign(&MessageMapAliases());
}

// ---- THL7Map -----------------------------------------------------------

THL7Map::THL7Map(TComponent* owner) : TComponent(owner) {}
THL7Map::~THL7Map() = default;

void THL7Map::SetCurrentTemplate(const TStringList& /*lines*/) {
  throw Exception("Can not set them via this - only view them");
}

// The first header equal to the name without regard to case wins, and its map runs to the next
// header or the end of the text. A header with nothing usable below it still counts as found, with
// empty lines. Without a match, lines is left untouched.
bool THL7Map::FindMapText(const std::string& name, TStringList& lines) const {
  const std::string header = "$$$" + name;
  for (int32_t i = 0; i < allTemplates_.Count(); ++i) {
    if (!SameText(allTemplates_[i], header)) continue;
    lines.Clear();
    for (int32_t j = i + 1; j < allTemplates_.Count() && !IsHeader(allTemplates_[j]); ++j)
      if (!IsComment(allTemplates_[j])) lines.Add(allTemplates_[j]);
    return true;
  }
  return false;
}

void THL7Map::LoadLines(const std::string& name, TStringList lines) {
  currentTemplate_.Assign(&lines);
  mapper_.LoadMap(name, currentTemplate_, true);
}

// The kept parse belongs to the earlier selection. Were parsed_ left set, a later ValidateIds with
// the old name and ids would return early while another map is selected.
void THL7Map::SetTemplateName(const std::string& name) {
  parsed_ = false;
  SelectTemplate(name);
}

void THL7Map::SelectTemplate(const std::string& name) {
  structure_ = nullptr;
  if (name.empty()) {
    templateName_.clear();
    currentTemplate_.Clear();
    return;
  }
  // Built-in structures answer to their own name only, never through an alias.
  const std::string key = UpperCase(name);
  auto found = structures_.find(key);
  // The structure is made on the first request and then stays in structures_, which owns it;
  // structure_ merely points into the map.
  if (found == structures_.end() && key == "REF_I12") found = structures_.emplace(key, CreateREFStructure()).first;
  if (found != structures_.end()) {
    structure_ = found->second.get();
    templateName_ = name;
    return;
  }
  if (!mapper_.HasMap(name)) {
    TStringList lines;
    bool text = FindMapText(name, lines);
    if (!text) {
      // One step only: the target is looked up as map text, not as a further alias. ORU_O01 finds
      // the lines under "$$$ORU_R01", and LoadLines files them under ORU_O01, the name selected
      // below.
      const int32_t alias = templateMaps_.IndexOfName(name);
      const std::string target = alias < 0 ? "" : templateMaps_.ValueFromIndex(alias);
      if (!target.empty()) text = FindMapText(target, lines);
    }
    if (text) {
      LoadLines(name, std::move(lines));
    } else {
      // Splits at the first underscore: "ORU_R01" gives "ORU" and "R01". Without an underscore the
      // whole name is the type and the event is empty, so "ORU" and "ORU_" ask for the same
      // handler. The handler is sought by the requested name, not by the alias target.
      const size_t underscore = name.find('_');
      const std::string type = name.substr(0, underscore);
      const std::string event = underscore == std::string::npos ? "" : name.substr(underscore + 1);
      Ref<ICustomHandler> handler;
      if (!GetCustomHandlerList()->Find(type, event, handler))
        throw Exception("No Message map defined for \"" + name + "\"");
      TStringList handlerLines;
      handlerLines.SetCommaText(handler->GetMap());
      LoadLines(name, std::move(handlerLines));
    }
  }
  mapper_.SelectMap(name);
  templateName_ = name;
}

void THL7Map::ValidateIds(const std::string& name, const std::vector<std::string>& ids) {
  // Result readers validate the current message again before each part
  // they read, and a batch's messages mostly share one segment layout.
  if (parsed_ && name == parsedName_ && ids == parsedIds_) return;
  // Cleared before the work and set again only at the end: if selecting or validating throws, no
  // parse counts as kept and the next call starts afresh.
  parsed_ = false;
  SelectTemplate(name);
  mapper_.ClearParse();
  if (structure_) {
    int32_t position = 0;
    structure_->Parse(ids, position, "", 0, nullptr);  // a structure never rejects a message
  } else {
    mapper_.Validate(ids);
  }
  parsedName_ = name;
  parsedIds_ = ids;
  parsed_ = true;
}

void THL7Map::Validate(const std::string& name, THL7Translator& translator) {
  std::vector<std::string> ids;
  const int32_t count = translator.GetSegmentCount();
  // A negative count cast to size_t would become a huge reservation, hence the floor of zero.
  ids.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) ids.push_back(translator.GetSegmentName(i));
  ValidateIds(name, ids);
}

// The index counts within the ids last validated, which Validate collects in the translator's
// segment order.
int32_t THL7Map::SegmentIndex(const std::string& path) const {
  return structure_ ? structure_->SegmentIndex(path) : mapper_.SegmentIndex(path);
}

int32_t THL7Map::SegmentCount(const std::string& path) const {
  return structure_ ? structure_->SegmentCount(path) : mapper_.SegmentCount(path);
}

// ---- Custom handlers ---------------------------------------------------

TCustomHandler::TCustomHandler(std::string inMessageType, std::string inTriggerEvent, std::string map,
                               std::string outputPath, std::string outMessageType, std::string outTriggerEvent)
    : inMessageType_(std::move(inMessageType)),
      inTriggerEvent_(std::move(inTriggerEvent)),
      map_(std::move(map)),
      outputPath_(std::move(outputPath)),
      outMessageType_(std::move(outMessageType)),
      outTriggerEvent_(std::move(outTriggerEvent)) {}

// The key has the form Find builds, so a handler without a trigger event is stored as "ORU_". A
// null handler is ignored.
void TCustomHandlerList::Add(ICustomHandler* handler) {
  if (handler) handlers_.Add(handler->GetInMessageType() + "_" + handler->GetInTriggerEvent(), handler);
}

bool TCustomHandlerList::Find(const std::string& messageType, const std::string& triggerEvent,
                              Ref<ICustomHandler>& handler) {
  handler = Supports<ICustomHandler>(handlers_.Find(messageType + "_" + triggerEvent));
  return static_cast<bool>(handler);
}

void TCustomHandlerList::Load() {
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  // Held until the function returns, so the section names and their values are read under the same
  // bracket.
  TSyncReadBracket bracket(Supports<ISync>(GetFramework()->GetStore()));
  TStringList sections;
  storage->ReadSections(sections);
  for (int32_t i = 0; i < sections.Count(); ++i) {
    const std::string& section = sections[i];
    if (section.rfind(kCustomHandlerPrefix, 0) != 0) continue;
    auto read = [&](const char* key) { return storage->ReadString(section, key, ""); };
    // The handler's key comes from these values, not from the section's name.
    const std::string type = read("InMessageType"), outputPath = read("OutputPath");
    if (type.empty() || outputPath.empty()) continue;
    Ref<ICustomHandler> handler(new TCustomHandler(type, read("InTriggerEvent"), read("Map"), outputPath,
                                                   read("OutMessageType"), read("OutTriggerEvent")));
    Add(handler.get());
  }
}

void TCustomHandlerList::Save() {
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  TSyncWriteBracket bracket(Supports<ISync>(GetFramework()->GetStore()));
  TStringList sections;
  storage->ReadSections(sections);
  // The names were copied into sections beforehand, so erasing does not disturb the loop. Erasing
  // first also keeps handlers deleted from the list from returning at the next Load.
  for (int32_t i = 0; i < sections.Count(); ++i)
    if (sections[i].rfind(kCustomHandlerPrefix, 0) == 0) storage->EraseSection(sections[i]);
  for (int32_t i = 0; i < Count(); ++i) {
    Ref<ICustomHandler> h = GetItem(i);
    const std::string section = kCustomHandlerPrefix + h->GetInMessageType() + "_" + h->GetInTriggerEvent();
    storage->WriteString(section, "InMessageType", h->GetInMessageType());
    storage->WriteString(section, "InTriggerEvent", h->GetInTriggerEvent());
    storage->WriteString(section, "OutMessageType", h->GetOutMessageType());
    storage->WriteString(section, "OutTriggerEvent", h->GetOutTriggerEvent());
    storage->WriteString(section, "OutputPath", h->GetOutputPath());
    storage->WriteString(section, "Map", h->GetMap());
  }
}

Ref<ICustomHandlerList> GetCustomHandlerList() {
  // The acquire pairs with the release store below: a thread that sees the pointer also sees the
  // loaded list.
  if (ICustomHandlerList* held = gHandlers.load(std::memory_order_acquire)) return Ref<ICustomHandlerList>(held);
  std::lock_guard<TebCreationLock> guard(HandlersLock());
  // Another thread may have created the list while this one waited for the lock.
  if (ICustomHandlerList* held = gHandlers.load(std::memory_order_acquire)) return Ref<ICustomHandlerList>(held);
  Ref<ICustomHandlerList> created(new TCustomHandlerList);
  // Loading precedes publishing, so no other thread gets a half-filled list, and if Load throws,
  // gHandlers stays null and the next call tries again.
  created->Load();
  created->_AddRef();  // the reference gHandlers holds
  gHandlers.store(created.get(), std::memory_order_release);
  return created;
}

void ReleaseCustomHandlerList() {
  ICustomHandlerList* held = nullptr;
  {
    std::lock_guard<TebCreationLock> guard(HandlersLock());
    held = gHandlers.exchange(nullptr, std::memory_order_acq_rel);
  }
  // Released after the lock is dropped, so a final release does not destroy the list while the
  // lock is held. A caller that still has a Ref keeps the old list alive.
  if (held) held->_Release();
}
