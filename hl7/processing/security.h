#pragma once
// THL7Security: the user on whose behalf a message is processed or a
// request made: a name, the message-protection type used with that user, a
// 32-bit mask of named rights and the user's provider identities (XCN
// values). Beside it the provider-identity clean-up of an XCN.
//
//   std::unique_ptr<THL7Security> user(THL7Security::CreateForUser("lee", 33, etNone, ""));
//   user->CanPost_ORU_Messages();     // bit 0
//   std::string text; user->AsText(text);   // "lee\r\netNone\r\n33"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/encryption.h"
#include "hl7/segments/textcodecs.h"
#include "hl7/typed/gen/user-directory.h"
#include "platform/classes.h"

// What a login may answer beside IebLogin: whether the logged-in user may
// send every report type. A login without it counts as restricted.
struct IReportSendingRights : IInterface {
  static constexpr TGUID IID = MakeGUID("{6B0E3C52-8F8A-4C1D-9E57-2C4B1A7D9E31}");
  using Parent = IInterface;
  virtual bool GetReportSendingUnrestricted() = 0;
};

// The 28 right names in bit order, as stored and shown.
const std::vector<std::string>& HL7PermissionNames();

class THL7Security : public TObject {
 public:
  // Empty providers, no rights, etNone.
  THL7Security();
  // For etUnknown the encryption manager's type for that user; providers
  // from the user's settings section.
  static std::unique_ptr<THL7Security> CreateForUser(const std::string& userName, uint32_t rights,
                                                     TEncryptionType type, const std::string& text2);
  // A peer's directory record: rights 32, its key name (or its e-mail key
  // name), "et" + its encryption type (etPGP when that names none), its
  // doctors; EHL7ConfigError "No valid encryption key in ZDL" without a name.
  static std::unique_ptr<THL7Security> CreateFromZDL(IZDL* zdl);

  const std::string& GetName() const { return name_; }
  TEncryptionType GetEncryptionType() const { return encryptionType_; }
  const std::string& GetText2() const { return text2_; }
  const TStringList& GetPermissionNames() const { return permissionNames_; }

  int32_t GetXCNCount();
  // EListError outside 0 .. count - 1.
  Ref<IHL7XCN> GetXCN(int32_t index);
  void DeleteXCN(int32_t index);
  Ref<IXCNDecoder> GetXCNAdapter() { return adapter_; }

  // Providers from the global storage's section named user (key = id,
  // value = family ^ given), else one "non medical user" with the user's name.
  void ReadXCNValues(const std::string& userName);
  // Lines id=family^given^rights; every line sets the rights, so the last decides.
  void LoadXCNValues(const std::string& text);
  // One line per provider: id=family^given.
  void GetXCNText(std::string& text);
  bool IsNonMedicalUser();

  uint32_t GetRights() const { return rights_; }
  void SetRights(uint32_t mask) { rights_ = mask; }
  // bit 0 .. 31; false outside.
  bool HasPermission(int32_t bit) const { return bit >= 0 && bit < 32 && (rights_ >> bit & 1u) != 0; }
  // An unrestricted login, else the send-out list "LOGGED_IN" holding the
  // type (primary or alternate code); a failure is logged and gives false.
  bool HasPermissionToSendReportType(IHL7CE* reportType);
  void AsText(std::string& text);

  bool CanPost_ORU_Messages() const { return HasPermission(0); }
  bool CanView_Own_Results() const { return HasPermission(1); }
  bool CanView_Own_Restricted_Results() const { return HasPermission(2); }
  bool CanView_All_Unrestricted_Results() const { return HasPermission(3); }
  bool CanView_All_Results() const { return HasPermission(4); }
  bool CanMark_Results_as_Reviewed() const { return HasPermission(5); }
  bool CanEdit_Client_Configuration() const { return HasPermission(6); }
  bool CanEdit_Server_Configuration() const { return HasPermission(7); }
  bool CanCreate_Provisional_Reports() const { return HasPermission(8); }
  bool CanSend_Medical_Reports() const { return HasPermission(9); }
  bool CanAdd_Default_User() const { return HasPermission(10); }
  bool CanEdit_STF_Records() const { return HasPermission(11); }
  bool CanLookup_STF_Records() const { return HasPermission(12); }
  bool CanDo_Bulk_STF_Retrieve() const { return HasPermission(13); }
  bool CanRead_Routing_Config() const { return HasPermission(14); }
  bool CanRun_File_Based_Backup() const { return HasPermission(16); }
  bool CanViewAbbreviatedMIMS() const { return HasPermission(17); }
  bool CanViewFullMIMS() const { return HasPermission(18); }
  bool CanEdit_Practice_Configuration() const { return HasPermission(19); }
  bool Can_Alter_Future_Schedules() const { return HasPermission(20); }
  bool Can_View_Appointments() const { return HasPermission(21); }
  bool Can_Make_Appointments() const { return HasPermission(22); }
  bool Can_Insert_Delete_Slots() const { return HasPermission(23); }
  bool Can_Alter_Slot_Resources() const { return HasPermission(24); }
  bool Can_Send_Specific_Reports() const { return HasPermission(25); }
  bool Can_Manage_Orders() const { return HasPermission(26); }
  bool Can_Modify_Templates() const { return HasPermission(27); }

 private:
  void ClearProviders();
  void AddProvider(const std::string& id, const std::string& family, const std::string& given);
  void TakeFrameworkStrings();

  TStringList permissionNames_;
  uint32_t rights_ = 0;
  std::vector<Ref<IHL7XCN>> providers_;
  std::string name_;
  TEncryptionType encryptionType_ = etNone;
  Ref<TXCNDecoder> adapter_;
  std::string text2_;
};

// The provider clean-up of an XCN: provider number normalised, "UPIN" or
// "L" as identifier type, names stripped of digits and punctuation and
// upper-cased, title and degree normalised, the name type code defaulted,
// the assigning authority of a national number or a local id. With lookup
// set, a provider id without names is completed from the staff cache.
void NormalizeProviderXCN(IHL7XCN* xcn, const std::string& nameTypeCode, bool lookup);

// Registers the start-up routine "HL7SecurityObj" (priority 1) that hands
// the right names to the framework; calling it again does nothing.
void RegisterHL7Security();
