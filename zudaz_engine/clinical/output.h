/*
 * Splits each of the two types into an abstract interface, which callers and property callbacks
 * work with, and a class that answers it. The output keeps a single piece of state, its Text, from
 * which both its string form and its hash are drawn; the provider has no state and meets the
 * output only as the argument of SendHL7. RegisterType makes a type known to a registry, joining
 * the interface's id to the class record defined at the end of the header.
 */
#pragma once
// The ZUDAZ types "Output" and "Provider": the vocabulary a program sends
// results out with. Nothing leaves the engine: the send methods answer
// False (nothing sent), a provider keeps none of its identifier parts.
//
//   Ref<IOCLOutput> out(new TOCLOutput);
//   out->SetText(TOCLString::CreateWithText("Call patient"));
//   out->AsString();                          // "Call patient"
//   out->SendSMS(number)->ToBoolean();        // false
#include "zudaz_engine/datatypes/oclany.h"

namespace Zudaz {

using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLString;

// The methods form reader and writer pairs, which the property table in output.cpp lists by member
// pointer. A pair added here becomes a ZUDAZ property only when it gets a row there too.
struct IOCLProvider : virtual IOCLAny {
  // Passed to the registry with the type, so it stands for the interface and not for the class
  // behind it.
  static constexpr TGUID IID = MakeGUID("{04ED0CB6-4770-46BA-89C2-6A62BAADE90C}");
  using Parent = IOCLAny;
  // Each reader answers a new empty String; each writer drops its value.
  virtual Ref<IOCLString> GetSourceTable() = 0;
  virtual Ref<IOCLString> GetAssigningAuthority() = 0;
  virtual Ref<IOCLString> GetAssigningFacility() = 0;
  virtual Ref<IOCLString> GetCheckDigitSchemeCode() = 0;
  virtual Ref<IOCLString> GetIdentifierCheckDigit() = 0;
  virtual Ref<IOCLString> GetIdentifierTypeCode() = 0;
  virtual Ref<IOCLString> GetIDNumber() = 0;
  virtual Ref<IOCLString> GetNametypeCode() = 0;
  virtual void SetAssigningAuthority(const Ref<IOCLString>& value) = 0;
  virtual void SetAssigningFacility(const Ref<IOCLString>& value) = 0;
  virtual void SetCheckDigitSchemeCode(const Ref<IOCLString>& value) = 0;
  virtual void SetIdentifierCheckDigit(const Ref<IOCLString>& value) = 0;
  virtual void SetIdentifierTypeCode(const Ref<IOCLString>& value) = 0;
  virtual void SetIDNumber(const Ref<IOCLString>& value) = 0;
  virtual void SetNametypeCode(const Ref<IOCLString>& value) = 0;
  virtual void SetSourceTable(const Ref<IOCLString>& value) = 0;
};

struct IOCLOutput : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{344DA606-3DDF-4E57-9CD0-7ED0EDC4A817}");
  using Parent = IOCLAny;
  // The Text, absent until set.
  virtual Ref<IOCLAny> GetText() = 0;
  // Takes a String, though the reader answers the wider Any.
  virtual void SetText(const Ref<IOCLString>& text) = 0;
  // Send nothing; each answers the shared False.
  virtual Ref<IOCLBoolean> SendEmail(const Ref<IOCLString>& emailAddress, const Ref<IOCLString>& subjectLine) = 0;
  virtual Ref<IOCLBoolean> SendHL7(const Ref<IOCLProvider>& doctor) = 0;
  virtual Ref<IOCLBoolean> SendSMS(const Ref<IOCLString>& phoneNumber) = 0;
};

// With no data members of its own, one instance reads exactly like another, whatever was written
// to it before.
class TOCLProvider : public ImplementsValue<TOCLAny, IOCLProvider> {
 public:
  // Needs ZudazTypeVariables to hold Any and String already: the first becomes the base type, the
  // second the type of the properties.
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  std::string AsString() override { return "<to be done>"; }
  std::string GetTypeName() override { return "Provider"; }

  Ref<IOCLString> GetSourceTable() override { return Empty(); }
  Ref<IOCLString> GetAssigningAuthority() override { return Empty(); }
  Ref<IOCLString> GetAssigningFacility() override { return Empty(); }
  Ref<IOCLString> GetCheckDigitSchemeCode() override { return Empty(); }
  Ref<IOCLString> GetIdentifierCheckDigit() override { return Empty(); }
  Ref<IOCLString> GetIdentifierTypeCode() override { return Empty(); }
  Ref<IOCLString> GetIDNumber() override { return Empty(); }
  Ref<IOCLString> GetNametypeCode() override { return Empty(); }
  void SetAssigningAuthority(const Ref<IOCLString>&) override {}
  void SetAssigningFacility(const Ref<IOCLString>&) override {}
  void SetCheckDigitSchemeCode(const Ref<IOCLString>&) override {}
  void SetIdentifierCheckDigit(const Ref<IOCLString>&) override {}
  void SetIdentifierTypeCode(const Ref<IOCLString>&) override {}
  void SetIDNumber(const Ref<IOCLString>&) override {}
  void SetNametypeCode(const Ref<IOCLString>&) override {}
  void SetSourceTable(const Ref<IOCLString>&) override {}

 private:
  // Static because it needs nothing from the instance; the readers all go through it, so this one
  // function decides what they answer.
  static Ref<IOCLString> Empty();
};

class TOCLOutput : public ImplementsValue<TOCLAny, IOCLOutput> {
 public:
  // Call it after TOCLProvider::RegisterType on the same registry, where it looks for "Provider".
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  // The Text's, empty while there is none.
  std::string AsString() override { return text_ ? text_->AsString() : std::string(); }
  // The same name the type is registered under; keep the two in step.
  std::string GetTypeName() override { return "Output"; }
  // The Text's key, which Equals compares.
  uint32_t HashCode() override;

  // Hands out a reference to the stored String and not a copy, so the caller and this Output share
  // one object.
  Ref<IOCLAny> GetText() override { return text_; }
  // Replaces the earlier Text. A null Ref takes it away: AsString is then empty again and HashCode
  // goes back to the base class's.
  void SetText(const Ref<IOCLString>& text) override { text_ = text; }
  Ref<IOCLBoolean> SendEmail(const Ref<IOCLString>& emailAddress, const Ref<IOCLString>& subjectLine) override;
  Ref<IOCLBoolean> SendHL7(const Ref<IOCLProvider>& doctor) override;
  Ref<IOCLBoolean> SendSMS(const Ref<IOCLString>& phoneNumber) override;

 private:
  // Null until SetText is called, so code that calls through it has to test it first.
  Ref<IOCLString> text_;
};

// Pairs the class name with the function that makes an instance. Being inline, each record is one
// object however many sources include the header, so the address RegisterType passes on is the
// same throughout the program.
inline const TZudazValueClass kOCLProviderClass{"TOCLProvider", &TOCLAny::New<TOCLProvider>};
inline const TZudazValueClass kOCLOutputClass{"TOCLOutput", &TOCLAny::New<TOCLOutput>};

}  // namespace Zudaz
