#pragma once
// What the PKI objects share: the base wrappers of one toolkit handle with
// their lazily loaded attribute cache, the iterator wrapper, the release
// list that collects the temporary toolkit objects of one operation, the
// distinguished-name parser, the parser of the toolkit's time texts and the
// pass-phrase prompt that refuses cancelling.
//
//   Ref<IPKIReleaseList> releases(new TPKIReleaseList(api));
//   TPKIHandle list = releases->Add(api.PsiNewList(), "List");
//   ...                            // released when releases goes, also after a raise
//
// Ownership: a TPKIObject keeps the object that made it (its owner) alive,
// up to the IPKI and its binding; a TPKIContainedObject keeps nothing alive,
// so a list and its items form no cycle.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "platform/classes.h"
#include "platform/datetime.h"
#include "platform/interface.h"
#include "security/pki/toolkit/pkiapi.h"

struct IPKIObject : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A01}");
  using Parent = IInterface;
  virtual TPKIHandle GetHandle() = 0;
};

struct IPKIReleaseList : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A02}");
  using Parent = IInterface;
  // Registers handle (0 is ignored) and answers it unchanged.
  virtual TPKIHandle Add(TPKIHandle handle, const std::string& label) = 0;
};

struct IPKIIterator : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A03}");
  using Parent = IInterface;
  virtual bool HasNext() = 0;
  // The next item's handle, counted: the caller releases it.
  virtual TPKIHandle Next() = 0;
  // name=value for each item; each item released, also when reading fails.
  virtual void ReadAll(TStringList& strings) = 0;
};

struct IPKINameManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A04}");
  using Parent = IInterface;
  virtual std::string CommonName() = 0;
  virtual std::string Organisation() = 0;
  virtual std::string Name() = 0;
  virtual std::string Identifier() = 0;
  virtual void Parse(const std::string& text) = 0;
  virtual std::string State() = 0;
  virtual std::string FullName() = 0;
};

class TPKIReleaseList : public Implements<TebInterfacedObject, IPKIReleaseList> {
 public:
  explicit TPKIReleaseList(TPKIAPI& binding) : binding_(binding) {}
  // Releases every handle, the last added first.
  ~TPKIReleaseList() override;
  TPKIHandle Add(TPKIHandle handle, const std::string& label) override;

 private:
  TPKIAPI& binding_;
  std::vector<std::pair<std::string, TPKIHandle>> entries_;  // (label, handle), in the order added
};

// The attribute cache both bases share.
class TPKIAttributeCache {
 public:
  TPKIAttributeCache(TPKIAPI& binding, TPKIHandle handle) : binding_(binding), handle_(handle) {}
  // The toolkit's attribute list, fetched on the first call (EPKIException
  // code 0 "No attributes found" when there is none).
  TPKIHandle GetAttributeList();
  TPKIHandle FetchedList() const { return attributeList_; }
  TStringList& Cache() { return cache_; }
  // The list's attributes read into the cache through an iterator owned by owner.
  void LoadFromToolkit(IInterface* owner);

 private:
  TPKIAPI& binding_;
  TPKIHandle handle_;
  TPKIHandle attributeList_ = 0;
  TStringList cache_;
};

class TPKIObject : public Implements<TebInterfacedObject, IPKIObject> {
 public:
  // owner: kept alive for this object's whole life (may be empty).
  TPKIObject(TPKIHandle handle, bool owned, TPKIAPI& binding, Ref<IInterface> owner);
  ~TPKIObject() override;

  TPKIHandle GetHandle() override { return handle_; }
  // The cached value; the empty text when the object has no such attribute.
  std::string GetAttribute(const std::string& name);
  TPKIHandle GetAttributeList() { return attributes_.GetAttributeList(); }
  void EnsureAttributes();
  // The name=value cache, loaded first.
  const TStringList& Attributes();
  TPKIAPI& Binding() { return binding_; }

 protected:
  virtual void LoadAttributes();
  TStringList& Cache() { return attributes_.Cache(); }

 private:
  bool owned_;
  TPKIAPI& binding_;
  TPKIHandle handle_;
  Ref<IInterface> owner_;
  TPKIAttributeCache attributes_;
};

class TPKIContainedObject : public Implements<TebInterfacedObject, IPKIObject> {
 public:
  TPKIContainedObject(TPKIHandle handle, bool owned, TPKIAPI& binding);
  ~TPKIContainedObject() override;

  TPKIHandle GetHandle() override { return handle_; }
  std::string GetAttribute(const std::string& name);
  TPKIHandle GetAttributeList() { return attributes_.GetAttributeList(); }
  void EnsureAttributes();
  const TStringList& Attributes();
  TPKIAPI& Binding() { return binding_; }
  // For the results of the object's own operations; emptied when it goes.
  IPKIReleaseList* ReleaseList() { return releaseList_.get(); }

 protected:
  virtual void LoadAttributes();
  TStringList& Cache() { return attributes_.Cache(); }

 private:
  bool owned_;
  TPKIAPI& binding_;
  TPKIHandle handle_;
  TPKIAttributeCache attributes_;
  Ref<IPKIReleaseList> releaseList_;
};

class TPKIIterator : public Implements<TPKIObject, IPKIIterator> {
 public:
  using Implements::Implements;
  bool HasNext() override;
  TPKIHandle Next() override;
  void ReadAll(TStringList& strings) override;
};

class TPKINameManager : public Implements<TebInterfacedObject, IPKINameManager> {
 public:
  std::string CommonName() override { return commonName_; }
  std::string Organisation() override { return organisation_; }
  std::string Name() override { return name_; }
  std::string Identifier() override { return identifier_; }
  // "C=AU, O=Harbour Clinic, CN=Night Nurse:907": common name "Night
  // Nurse:907", name "Night Nurse", identifier "907", organisation "Harbour
  // Clinic". A common name without ":" is the name; the identifier is kept.
  // The text is the toolkit's print of a name: entries split at the commas
  // it does not escape, "\," inside a value is a comma of the value.
  void Parse(const std::string& text) override;
  // The common name read from the name's entries (a certificate's own, the
  // toolkit's name of the object) in place of the one of the text: a value
  // of another entry never names the holder.
  void SetCommonName(const std::string& commonName);
  std::string State() override { return state_; }
  std::string FullName() override { return fullText_; }

 private:
  std::string commonName_, name_, organisation_, identifier_, state_, fullText_;
};

// "JAN" 1 ... "DEC" 12 (upper case); anything else raises EPKIException
// code 22 "Invalid month in date string" through the code mapping.
int MonthFromAbbreviation(const std::string& text);
// "Jul 10 23:59:59 2026 GMT" as written, no time-zone conversion; a text of
// another length, not ending in "GMT" or not a date raises code 22 "Invalid
// Date stamp in certificate".
TDateTime ParseCertificateTime(const std::string& text);
// Now in UTC, the zone certificate times are written in.
TDateTime NowUtc();

// The pass-phrase prompt: true with the phrase, false when the user cancels.
// The PKI dialogs install it; without one every prompt is cancelled.
using TPKIPassphrasePrompt = std::function<bool(const std::string& prompt, std::string& passPhrase)>;
void SetPKIPassphrasePrompt(TPKIPassphrasePrompt prompt);
// The prompt's pass phrase; a cancel raises EAbort "User cancelled".
void AskPassphraseOrAbort(const std::string& prompt, std::string& passPhrase);
