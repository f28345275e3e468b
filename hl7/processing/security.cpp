/*
 * Builds the user on whose behalf messages are processed and cleans up provider identities. A user
 * comes from the settings storage or from a peer's directory record. Settings entries and text
 * lines pass through AddProvider, which normalises them, while a directory record's doctors are
 * copied as they stand. The provider list and the decoder adapter hold the same XCN objects in the
 * same order, so a change to one has to be made to the other. The right names reach a user through
 * the framework, which receives them from the routine registered at the end.
 */
#include "hl7/processing/security.h"

#include <mutex>

#include "config/frameworkconfig.h"
#include "framework/app/services.h"
#include "framework/core/exceptions.h"
#include "hl7/typed/gen/values.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/settings/syncbracket.h"
#include "hl7/core/hl7matching.h"
#include "hl7/core/hl7reg.h"
#include "hl7/core/identifiers.h"
#include "hl7/processing/provideridentity.h"
#include "hl7/processing/stfcache.h"
#include "platform/sysutils.h"

const std::vector<std::string>& HL7PermissionNames() {
  // A name's position is its bit number: the last one, at position 27, names the bit
  // Can_Modify_Templates tests. New names go at the end, since one inserted earlier would shift
  // the later names away from their bits.
  static const std::vector<std::string> names = {
      "Post ORU Messages",
      "View Own  Results",
      "View Own Restricted Results",
      "View All Unrestricted Results",
      "View All Results",
      "Mark Results as Reviewed",
      "Edit Client Configuration",
      "Edit Server Configuration",
      "Create Provisional Reports",
      "Send Medical reports",
      "Auto Add default user",
      "Edit STF records",
      "Lookup STF Records",
      "Do Bulk STF Retrieves",
      "Retrieve Routing Information",
      "Can Run Backup Server",
      "Can Run File based Backup",
      "Can View Abbrev. MIMS",
      "Can View Full MIMS",
      "Can Edit Practice Configuration",
      "Can Alter Future Schedules",
      "Can View Appointments",
      "Can Make Appointment",
      "Can Insert Or Delete Slots",
      "Can Alter Slot Resources",
      "Can Send Specific Reports",
      "Can Manage Orders",
      "Can Modify Templates",
  };
  return names;
}

namespace {

// Hyphen, apostrophe and space are not in the set, so double names survive: "O'Brien-Smith2"
// becomes "O'BRIEN-SMITH" in CleanName. The caret and the equals sign are in it, which keeps
// cleaned names from breaking the id=family^given lines of GetXCNText.
bool RemovedFromNames(char c) {
  static const std::string removed = "0123456789!@#$%^&*()_+={}[]:;\"\\/<>,.?~`";
  return removed.find(c) != std::string::npos;
}

std::string CleanName(const std::string& name) {
  std::string kept;
  for (char c : name)
    if (!RemovedFromNames(c)) kept += c;
  return UpperCase(kept);
}

}  // namespace

// Works in place. An XCN without id, family and given name is left untouched, so an empty field
// gains neither a type nor a name type code.
void NormalizeProviderXCN(IHL7XCN* xcn, const std::string& nameTypeCode, bool lookup) {
  assert(xcn);
  if (xcn->GetIDNumber().empty() && xcn->GetFamilyName().empty() && xcn->GetGivenName().empty()) return;
  bool valid = false;
  std::string id;
  NormalizeProviderNumber(xcn->GetIDNumber(), valid, id);
  xcn->SetIDNumber(id);
  // Only kinds 1 and 2 get an assigning authority at the end; an id that is no provider id leaves
  // the one it came with.
  uint8_t kind = 0;
  if (GetProviderIDKind(id, kind)) {
    xcn->SetIdentifierTypeCode("UPIN");
    xcn->SetIdentifierCheckDigit("");
    // Completed before the clean-up below, so names taken from the cache are stripped and
    // upper-cased like names that came with the message.
    if (lookup && xcn->GetFamilyName().empty() && xcn->GetGivenName().empty()) GetSTFCache()->CompleteXCN(xcn);
  } else if (xcn->GetIdentifierTypeCode().empty() || UpperCase(xcn->GetIdentifierTypeCode()) == "UPIN") {
    // An id that is not a provider id cannot keep "UPIN". Any other type already given stays.
    xcn->SetIdentifierTypeCode("L");
  }
  xcn->SetFamilyName(CleanName(xcn->GetFamilyName()));
  xcn->SetGivenName(CleanName(xcn->GetGivenName()));
  xcn->SetMiddleName(CleanName(xcn->GetMiddleName()));
  xcn->SetPrefix(UpperCase(NormaliseTitle(xcn->GetPrefix())));
  xcn->SetDegree(UpperCase(xcn->GetDegree()));
  if (xcn->GetNameTypeCode().empty()) xcn->SetNameTypeCode(nameTypeCode);
  if (kind == 1) {
    Ref<IHL7HD> authority = xcn->GetAssigningAuthority();
    authority->SetNameSpaceID("AUSHICPR");
    // The universal id and its type are blanked so that the parts of a former authority do not
    // remain beside the new name space.
    authority->SetUniversalID("");
    authority->SetUniversalIDType("");
  } else if (kind == 2) {
    Ref<IHL7HD> site = GetHL7Registrar()->GetSiteHD();
    xcn->SetAssigningAuthority(site.get());
  }
}

THL7Security::THL7Security() : adapter_(new TXCNDecoder) {}

// Takes the names the framework holds at this moment. Before the start-up routine has run there
// may be none, and the user's list then stays empty.
void THL7Security::TakeFrameworkStrings() {
  permissionNames_.Clear();
  if (TStringList* strings = GetFramework()->GetStrings()) permissionNames_.Assign(strings);
}

std::unique_ptr<THL7Security> THL7Security::CreateForUser(const std::string& userName, uint32_t rights,
                                                          TEncryptionType type, const std::string& text2) {
  auto security = std::make_unique<THL7Security>();
  security->rights_ = rights;
  security->encryptionType_ = type == etUnknown ? GetEncryptionManager()->EncryptionTypeFor(userName) : type;
  security->text2_ = text2;
  security->ReadXCNValues(userName);
  security->name_ = userName;
  security->TakeFrameworkStrings();
  return security;
}

std::unique_ptr<THL7Security> THL7Security::CreateFromZDL(IZDL* zdl) {
  auto security = std::make_unique<THL7Security>();
  // 32 is bit 5 alone: of the Can... questions only CanMark_Results_as_Reviewed answers true.
  security->rights_ = 32;
  security->name_ = zdl->GetKey_name();
  if (security->name_.empty()) security->name_ = zdl->GetEmail_Config()->GetPublic_Key_Name();
  security->encryptionType_ = etPGP;
  const std::string typeName = "et" + zdl->GetEncryption_Type();
  // Compared without regard to case, so a record saying "none" becomes "etnone" and matches
  // etNone. Without a match the etPGP set above stands.
  for (size_t t = 0; t < kEncryptionTypeCount; ++t)
    if (SameText(EncryptionTypeName(static_cast<TEncryptionType>(t)), typeName))
      security->encryptionType_ = static_cast<TEncryptionType>(t);
  if (security->name_.empty())
    E_Factory()->RaiseError<EHL7ConfigError>(nullptr, "No valid encryption key in ZDL");
  for (int32_t i = 0; i < zdl->GetDoctors_Count(); ++i) {
    Ref<IHL7XCN> copy(new TDefaultXCN);
    AssignXCN(zdl->GetDoctors(i).get(), copy.get());
    security->providers_.push_back(copy);
    security->adapter_->Add(copy.get());
  }
  security->TakeFrameworkStrings();
  return security;
}

int32_t THL7Security::GetXCNCount() { return static_cast<int32_t>(providers_.size()); }

Ref<IHL7XCN> THL7Security::GetXCN(int32_t index) {
  if (index < 0 || index >= GetXCNCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return providers_[static_cast<size_t>(index)];
}

// Both lists lose the same position; otherwise GetXCN and the adapter would answer different
// providers for one index.
void THL7Security::DeleteXCN(int32_t index) {
  if (index < 0 || index >= GetXCNCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  providers_.erase(providers_.begin() + index);
  adapter_->Delete(index);
}

void THL7Security::ClearProviders() {
  providers_.clear();
  adapter_->Clear();
}

// Passes lookup as false, so adding a provider does not consult the staff cache, which may have to
// wait for the server.
void THL7Security::AddProvider(const std::string& id, const std::string& family, const std::string& given) {
  Ref<IHL7XCN> xcn(new TDefaultXCN);
  xcn->SetIDNumber(id);
  xcn->SetFamilyName(family);
  xcn->SetGivenName(given);
  NormalizeProviderXCN(xcn.get(), "L", false);
  providers_.push_back(xcn);
  adapter_->Add(xcn.get());
}

void THL7Security::ReadXCNValues(const std::string& userName) {
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  TSyncReadBracket bracket(Supports<ISync>(storage));
  ClearProviders();
  if (!storage->SectionExists(userName)) {
    AddProvider(userName, "user", "non medical");
    return;
  }
  TStringList keys;
  storage->ReadSection(userName, keys);
  for (int32_t i = 0; i < keys.Count(); ++i) {
    const std::string value = UpperCase(storage->ReadString(userName, keys[i], ""));
    const size_t caret = value.find('^');
    AddProvider(UpperCase(keys[i]), value.substr(0, caret),
                caret == std::string::npos ? std::string() : value.substr(caret + 1));
  }
}

void THL7Security::LoadXCNValues(const std::string& text) {
  ClearProviders();
  TStringList lines;
  lines.SetText(text);
  for (int32_t i = 0; i < lines.Count(); ++i) {
    if (Trim(lines[i]).empty()) continue;
    const std::string id = lines.Names(i);
    std::vector<std::string> parts;
    const std::string value = lines.ValueFromIndex(i);
    size_t start = 0;
    for (int part = 0; part < 2; ++part) {
      const size_t caret = value.find('^', start);
      parts.push_back(value.substr(start, caret == std::string::npos ? std::string::npos : caret - start));
      start = caret == std::string::npos ? value.size() : caret + 1;
    }
    parts.push_back(value.substr(std::min(start, value.size())));
    AddProvider(id, parts[0], parts[1]);
    int32_t rights = 0;
    // Rights that are missing or no number become 0, not the former mask. A text with only blank
    // lines leaves the rights unchanged.
    rights_ = TryStrToInt(Trim(parts[2]), rights) ? static_cast<uint32_t>(rights) : 0;
  }
}

// The rights are not written, so loading this text again with LoadXCNValues sets them to 0.
void THL7Security::GetXCNText(std::string& text) {
  text.clear();
  for (const Ref<IHL7XCN>& xcn : providers_)
    text += xcn->GetIDNumber() + "=" + xcn->GetFamilyName() + "^" + xcn->GetGivenName() + "\r\n";
}

bool THL7Security::IsNonMedicalUser() {
  return providers_.size() == 1 && SameText(Trim(providers_[0]->GetFamilyName()), "user") &&
         SameText(Trim(providers_[0]->GetGivenName()), "non medical");
}

// The list is consulted only when the login is not unrestricted. An empty list permits nothing.
bool THL7Security::HasPermissionToSendReportType(IHL7CE* reportType) {
  try {
    Ref<IebLogin> login = GetFramework()->GetLogin();
    if (Ref<IReportSendingRights> rights = Supports<IReportSendingRights>(login.get()))
      if (rights->GetReportSendingUnrestricted()) return true;
    const std::string text = GetFrameworkConfig()->GetOrderConfig()->GetSendoutReport("LOGGED_IN");
    if (text.empty()) return false;
    Ref<TCEDecoder> codes(new TCEDecoder(text));
    return CEListContains(reportType, codes.get());
  } catch (const std::exception& e) {
    Ref<IebLog> log = GetFramework()->GetLog();
    log->Log(2, "Error getting send out config", ExceptionMessage(e));
    log->LogException(&e, "THL7Security.HasPermissionToSendReportType");
    return false;
  }
}

void THL7Security::AsText(std::string& text) {
  text = name_ + "\r\n" + EncryptionTypeName(encryptionType_) + "\r\n" + std::to_string(rights_);
}

// Registration only stores the routine; the names are handed over when the framework runs it, and
// no shutdown routine goes with it.
void RegisterHL7Security() {
  static std::once_flag once;
  std::call_once(once, [] {
    GetFrameworkReg().Register(1, "HL7SecurityObj", [] {
      TStringList names;
      for (const std::string& name : HL7PermissionNames()) names.Add(name);
      GetFramework()->SetStrings(names);
    }, nullptr);
  });
}
