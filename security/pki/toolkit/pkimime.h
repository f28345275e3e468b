#pragma once
// The S/MIME message description an IPKI builds a message from
// (TPKIMimeMessage: headers, recipients, a signer and parts, each part with
// its toolkit attribute list) and what decoding one gives back
// (TPKIMimeResult: parts, signers and the certificates carried).
//
//   Ref<IPKIMimeMessage> message = pki->NewMimeMessage();
//   message->SetTo("ward@example.org");
//   message->AddCertificate(recipient);
//   message->AddPart(text, "result.hl7", "");
//   std::string smime;
//   pki->BuildMimeMessage(message, smime);
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "security/pki/toolkit/pkicertificates.h"

struct IPKIMimeMessage : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A40}");
  using Parent = IInterface;
  virtual std::string GetTo() = 0;
  // A part; its attribute list holds "filename" and "encoding" when given.
  virtual void AddPart(const std::string& content, const std::string& fileName, const std::string& encoding) = 0;
  virtual std::string GetFrom() = 0;
  virtual std::string GetPart(int32_t index) = 0;
  virtual Ref<IPKICertificate> GetCertificate(int32_t index) = 0;
  virtual Ref<IPKICertificate> GetSigningCertificate() = 0;
  virtual std::string GetSubject() = 0;
  virtual void SetTo(const std::string& text) = 0;
  virtual void SetFrom(const std::string& text) = 0;
  // Kept for the slot order; does nothing.
  virtual void Reserved() = 0;
  virtual void SetSigningCertificate(const Ref<IPKICertificate>& certificate) = 0;
  virtual void SetSubject(const std::string& text) = 0;
  virtual void AddCertificate(const Ref<IPKICertificate>& certificate) = 0;
  virtual int32_t CertificateCount() = 0;
  // The recipients' toolkit list, made on the first call.
  virtual TPKIHandle GetCertificateList() = 0;
  // "To", "From", "Subject" (the non-empty ones) as they are at the first
  // call; later calls answer the same list.
  virtual TPKIHandle GetHeaderList() = 0;
  virtual int32_t PartCount() = 0;
  virtual TPKIHandle GetPartAttributes(int32_t index) = 0;
};

class TMimePart : public TObject {
 public:
  std::string content;
  std::string name;
};

struct IPKIMimeResult : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A41}");
  using Parent = IInterface;
  virtual Ref<IPKICertificate> GetCertificate(int32_t index) = 0;
  virtual TMimePart& GetPart(int32_t index) = 0;
  // One common name per signature, in message order.
  virtual const TStringList& GetSigners() = 0;
  virtual int32_t CertificateCount() = 0;
  virtual int32_t PartCount() = 0;
  virtual TPKINameManager& GetSigner(int32_t index) = 0;
  virtual int32_t SignerCount() = 0;
};

class TPKIMimeMessage : public Implements<TebInterfacedObject, IPKIMimeMessage> {
 public:
  // owner: the IPKI whose binding this uses, kept alive.
  TPKIMimeMessage(TPKIAPI& binding, Ref<IInterface> owner) : binding_(binding), owner_(std::move(owner)) {}
  ~TPKIMimeMessage() override;

  std::string GetTo() override { return to_; }
  void AddPart(const std::string& content, const std::string& fileName, const std::string& encoding) override;
  std::string GetFrom() override { return from_; }
  std::string GetPart(int32_t index) override;
  Ref<IPKICertificate> GetCertificate(int32_t index) override;
  Ref<IPKICertificate> GetSigningCertificate() override { return signer_; }
  std::string GetSubject() override { return subject_; }
  void SetTo(const std::string& text) override { to_ = text; }
  void SetFrom(const std::string& text) override { from_ = text; }
  void Reserved() override {}
  void SetSigningCertificate(const Ref<IPKICertificate>& certificate) override { signer_ = certificate; }
  void SetSubject(const std::string& text) override { subject_ = text; }
  void AddCertificate(const Ref<IPKICertificate>& certificate) override { recipients_.push_back(certificate); }
  int32_t CertificateCount() override { return static_cast<int32_t>(recipients_.size()); }
  TPKIHandle GetCertificateList() override;
  TPKIHandle GetHeaderList() override;
  int32_t PartCount() override { return static_cast<int32_t>(parts_.size()); }
  TPKIHandle GetPartAttributes(int32_t index) override;

 private:
  void AddAttribute(TPKIHandle list, const std::string& name, const std::string& value);

  TPKIAPI& binding_;
  Ref<IInterface> owner_;
  std::vector<Ref<IPKICertificate>> recipients_;
  Ref<IPKICertificate> signer_;
  std::string to_, from_, subject_;
  std::vector<std::string> parts_;
  std::vector<TPKIHandle> partAttributes_;
  TPKIHandle headerList_ = 0;
  TPKIHandle recipientList_ = 0;
};

class TPKIMimeResult : public Implements<TebInterfacedObject, IPKIMimeResult> {
 public:
  explicit TPKIMimeResult(Ref<IInterface> owner) : owner_(std::move(owner)) {}
  Ref<IPKICertificate> GetCertificate(int32_t index) override;
  TMimePart& GetPart(int32_t index) override;
  const TStringList& GetSigners() override { return signerNames_; }
  int32_t CertificateCount() override { return static_cast<int32_t>(certificates_.size()); }
  int32_t PartCount() override { return static_cast<int32_t>(parts_.size()); }
  TPKINameManager& GetSigner(int32_t index) override;
  int32_t SignerCount() override { return static_cast<int32_t>(signers_.size()); }

  void AddPart(const std::string& content, const std::string& name);
  // The signature's distinguished name, parsed; listed by the common name
  // of the signer's certificate.
  void AddSigner(const std::string& distinguishedName, const std::string& commonName);
  void AddCertificate(const Ref<IPKICertificate>& certificate) { certificates_.push_back(certificate); }

 private:
  Ref<IInterface> owner_;
  std::vector<std::unique_ptr<TMimePart>> parts_;
  std::vector<Ref<IPKICertificate>> certificates_;
  std::vector<Ref<TPKINameManager>> signers_;
  TStringList signerNames_;
};
