// The operations of the message option, delivery and e-mail areas that are
// not one key each.
#include <string>

#include "config/gen/routing.h"
#include "framework/core/checksums.h"
#include "hl7/core/hl7matching.h"
#include "hl7/core/identifiers.h"
#include "hl7/segments/textcodecs.h"
#include "platform/process.h"

namespace {

const char* const kReports = "DELIVERY_REPORTS";
const char* const kUsersForReport = "USERSFORREPORT";

}  // namespace

// A read-modify-write under one guard, so that concurrent additions of
// different providers all survive.
void TDeliveryConfig::AddUserForReport(IHL7XCN* user) {
  if (!user) return;
  const std::string id = user->GetIDNumber();
  if (!IsProviderIdentifier(id)) return;
  TConfigWriteGuard guard(Framework().get());
  Ref<IebStorage> global = Storage(TConfigStore::Global);
  Ref<TXCNDecoder> codec(new TXCNDecoder(global->ReadString(kReports, kUsersForReport, "")));
  if (XCNListHasID(id, codec.get())) return;
  codec->SetItem(codec->Count(), user);
  global->WriteString(kReports, kUsersForReport, codec->GetText());
  guard.Commit();
}

Ref<IHL7XCNList> TDeliveryConfig::GetUserList(const std::string& key) {
  Ref<IHL7XCNList> list(new TXCNDecoder);
  GetUserListForKey(key, list.get());
  return list;
}

// Each "id=FAMILY^GIVEN" line of the section appends one person; what the
// list held stays.
void TDeliveryConfig::GetUserListForKey(const std::string& key, IHL7XCNList* list) {
  if (!list) return;
  TStringList lines;
  ReadSectionValues(TConfigStore::Global, key, lines);
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    const size_t eq = line.find('=');
    const std::string name = eq == std::string::npos ? line : line.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
    const size_t caret = value.find('^');
    Ref<IHL7XCN> person = list->GetItem(list->GetCount());
    person->SetIDNumber(name);
    person->SetFamilyName(caret == std::string::npos ? value : value.substr(0, caret));
    person->SetGivenName(caret == std::string::npos ? "" : value.substr(caret + 1));
  }
}

bool TDeliveryConfig::IsPirrowClient(const std::string& name) {
  TConfigReadGuard guard;
  return Storage(TConfigStore::Global)->ValueExists("PIRROW_CLIENTS", name);
}

// An invalid stored address never reaches a caller.
std::string TEMailConfig::GetAdmin() {
  const std::string stored = ReadString(TConfigStore::Global, "EMAIL", "ADMIN", kDefaultAdminEmail);
  return IsValidEmailAddress(stored) ? stored : kDefaultAdminEmail;
}

// The executable's path as the default is never an address, so an absent
// or invalid sender becomes the one made up from the site's identifiers.
std::string TEMailConfig::GetFrom() {
  const std::string stored = ReadString(TConfigStore::Global, "EMAIL", "FROM", ExecutableFileName());
  return IsValidEmailAddress(stored) ? stored : DefaultEmailAddress();
}
