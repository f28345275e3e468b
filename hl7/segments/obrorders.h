#pragma once
// The order details of one OBR: clinical details as "name:value" lines in
// the texts of OBR-39's repetitions, and the ordered codes as comma text in
// OBR-12's text. The OBR makes it on first use and aggregates it, so its
// references count on the segment:
//
//   Ref<IOBROrders> orders = obr->GetOrders();
//   orders->BeginUpdate();            // one rewrite of OBR-39 for all three
//   orders->SetPregnant(true);
//   orders->SetGestationalAge(12);
//   orders->SetFasting(true);
//   orders->EndUpdate();
//
// The message is the only lasting store: every read outside an update loads
// the lines again, every write outside one saves them.
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/typed/gen/obr.h"
#include "platform/classes.h"

class TOBROrders : public Implements<TebInterfacedObject, IOBROrders> {
 public:
  // obr is not counted: the object lives inside its segment object.
  explicit TOBROrders(IOBR* obr) : obr_(obr) {}

  bool GetCervicalSmear() override;
  // False removes the smear's lines, "Abnormal Bleeding" among them.
  void SetCervicalSmear(bool value) override;
  // The smear's details read empty / false while "Cervical Smear" is not
  // true; writing one sets it.
  std::string GetSmearSite() override;
  void SetSmearSite(const std::string& value) override;
  std::string GetSmearAppearance() override;
  void SetSmearAppearance(const std::string& value) override;
  bool GetIUCD() override;
  void SetIUCD(bool value) override;
  bool GetAbnormalBleeding() override;
  void SetAbnormalBleeding(bool value) override;
  bool GetPostNatal() override;
  void SetPostNatal(bool value) override;
  bool GetPostMenopausal() override;
  void SetPostMenopausal(bool value) override;
  bool GetPregnant() override;
  // False removes "LNMP" and "Gestational Age (Weeks)" too; writing either
  // of those sets it.
  void SetPregnant(bool value) override;
  std::string GetLNMP() override;
  void SetLNMP(const std::string& value) override;
  int32_t GetGestationalAge() override;
  void SetGestationalAge(int32_t value) override;
  // Whole codes, case ignored.
  bool IsOrdered(const std::string& code) override;
  void SetOrdered(const std::string& code, bool ordered) override;
  bool GetFasting() override;
  void SetFasting(bool value) override;
  bool GetHormonalTherapy() override;
  void SetHormonalTherapy(bool value) override;
  bool GetRadiotherapy() override;
  void SetRadiotherapy(bool value) override;
  // Paired: inside an update nothing reloads or saves; the outermost
  // EndUpdate saves once; an EndUpdate without its BeginUpdate does nothing.
  void BeginUpdate() override;
  void EndUpdate() override;
  // Refilled from OBR-12 on every call; owned by this object.
  TStringList* GetOrderedList() override;
  std::string GetHeight() override;
  std::string GetWeight() override;
  void SetHeight(const std::string& value) override;
  void SetWeight(const std::string& value) override;

 private:
  void Load();
  void Save();
  std::string Detail(const std::string& name);
  bool Flag(const std::string& name);
  // An empty value removes the line; nothing is saved.
  void Put(const std::string& name, const std::string& value);
  void Write(const std::string& name, const std::string& value);
  std::string OrderedText();

  IOBR* obr_;
  TStringList details_;
  TStringList ordered_;
  int32_t depth_ = 0;
};
