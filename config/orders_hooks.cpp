// The order groups, the send-out report types and the order names the
// messaging server keeps.
#include <mutex>
#include <string>

#include "config/gen/orders.h"
#include "framework/core/creationlock.h"
#include "hl7/core/hl7matching.h"
#include "hl7/segments/textcodecs.h"

namespace {

const char* const kGroups = "ORDER_GROUPS";
const char* const kSendout = "SENDOUT_REPORTS";

}  // namespace

void TOrderConfig::GetOrderGroup(const std::string& name, TStringList& list) {
  ReadComma(TConfigStore::Global, kGroups, name.c_str(), list);
}

// A nil list leaves the section erased.
void TOrderConfig::SetOrderGroups(const TStringList* list) {
  WriteSectionValues(TConfigStore::Global, kGroups, list ? *list : TStringList());
}

void TOrderConfig::SetSendoutReports(const TStringList* list) {
  WriteSectionValues(TConfigStore::Global, kSendout, list ? *list : TStringList());
}

std::string TOrderConfig::GetSendoutReport(const std::string& key) {
  TStringList lines;
  GetSendoutReports(lines);
  return lines.Values(key);
}

bool TOrderConfig::CanSendReport(const std::string& key, IHL7CE* value) {
  const std::string text = GetSendoutReport(key);
  if (text.empty()) return false;
  Ref<TCEDecoder> codec(new TCEDecoder(text));
  return CEListContains(value, codec.get());
}

// Made under the creation lock, but fetched after leaving it and outside
// every configuration guard: the transport's fetch may itself ask for a
// configuration, and a slow server must not hold up other threads' reads.
Ref<IRemoteableStringList> TOrderConfig::OrderNames() {
  std::lock_guard<TebCreationLock> creating(ConfigCreationLock());
  if (!orderNames_) orderNames_ = new TRemoteableStringlist("ORDER_NAMES");
  return orderNames_;
}

void TOrderConfig::GetOrderNames(TStringList& list) { list = OrderNames()->GetList(); }

void TOrderConfig::GetOrderNamesFor(const std::string& name, TStringList& list) {
  const TStringList names = OrderNames()->GetList();
  list.SetCommaText(names.Values(name));
}

void TOrderConfig::SetOrderNames(const TStringList& list) { OrderNames()->SetList(list); }
