#pragma once
// The five kinds of signature observation a signed result carries, one
// strategy class each: three clear (detached) signatures made by the PKI
// toolkit through the key manager, two plain digests. The signer holds one
// strategy at a time and asks it to prepare, sign, read, verify and
// annotate.
//
//   kind  class           OBX-2  OBX-3.1            first value
//   1     TZVV1Strategy   FT     "ZV_SIGNATURE_V1"  the signature in radix armour
//   2     TZVV2Strategy   ED     "AUSETAV1"         ED, Base64 of the signature
//   3     TMD5Strategy    ST     "AUSMD5HASH"       MD5, lower-case hex
//   4     TSHA1Strategy   ST     "AUSSHA1HASH"      SHA-1, Base64 of its 20 bytes
//   5     TZVV3Strategy   ED     "AUSETAV2"         ED, Base64 of the signature
//
// Kind 0, the base class, never signs and never verifies.
#include <cstdint>
#include <memory>
#include <string>

#include "hl7/typed/hl7objects.h"
#include "hl7/typed/hl7types_gen.h"
#include "platform/classes.h"
#include "security/pki/key_manager/pki.h"

class TSignatureStrategy : public TObject {
 public:
  TSignatureStrategy() = default;
  ~TSignatureStrategy() override = default;

  // Switch the message that owns segment (or message) to raw values, for
  // the kinds that sign escape sequences as they stand (2 to 5).
  virtual void PrepareSegment(IInterface* segment);
  virtual void PrepareMessage(IHL7Message* message);
  // The signature or digest the observation holds; also kept in Signature.
  virtual std::string ReadSignature(IOBX* obx);
  virtual bool Verify(const std::string& data);
  // Ready to sign? A key given is used as it is.
  virtual bool PrepareSigning(const Ref<IPKICertificate>& key);
  // Fills obx as the signature observation over data.
  virtual void Sign(IOBX* obx, const std::string& data);
  // The observation's value becomes the verdict of the last Verify.
  virtual void WriteVerdict(IOBX* obx);
  // The last Verify's verdict made a failure, for why: what it checked does
  // not reach all that the message shows.
  virtual void Refuse(const std::string& why);
  virtual void Reset();
  // Can this kind be checked here?
  virtual bool IsAvailable();
  // The first line of the signature header observation.
  virtual std::string GetHeaderText();

  uint8_t Kind = 0;
  std::string ResultText;
  std::string Signature;
};

class TZVV1Strategy : public TSignatureStrategy {
 public:
  TZVV1Strategy();
  ~TZVV1Strategy() override;

  std::string ReadSignature(IOBX* obx) override;
  bool Verify(const std::string& data) override;
  bool PrepareSigning(const Ref<IPKICertificate>& key) override;
  void Sign(IOBX* obx, const std::string& data) override;
  void WriteVerdict(IOBX* obx) override;
  void Refuse(const std::string& why) override;
  void Reset() override;
  bool IsAvailable() override;
  std::string GetHeaderText() override;

  // Made on first use: its constructor installs roots and modules.
  TPKI& PKI();
  Ref<IPKICertificate> SigningKey;
  bool Verified = false;

 private:
  std::unique_ptr<TPKI> pki_;
};

class TZVV2Strategy : public TZVV1Strategy {
 public:
  TZVV2Strategy();
  void PrepareSegment(IInterface* segment) override;
  void PrepareMessage(IHL7Message* message) override;
  std::string ReadSignature(IOBX* obx) override;
  void Sign(IOBX* obx, const std::string& data) override;
  void WriteVerdict(IOBX* obx) override;

 protected:
  virtual const char* Identifier() const { return "AUSETAV1"; }
};

class TZVV3Strategy : public TZVV2Strategy {
 public:
  TZVV3Strategy();

 protected:
  const char* Identifier() const override { return "AUSETAV2"; }
};

// The digests: what differs is the digest, its identifier and its texts.
class TDigestStrategy : public TSignatureStrategy {
 public:
  void PrepareSegment(IInterface* segment) override;
  void PrepareMessage(IHL7Message* message) override;
  std::string ReadSignature(IOBX* obx) override;
  bool Verify(const std::string& data) override;
  bool PrepareSigning(const Ref<IPKICertificate>& key) override;
  void Sign(IOBX* obx, const std::string& data) override;
  void WriteVerdict(IOBX* obx) override;
  void Refuse(const std::string& why) override;
  void Reset() override;

  bool Verified = false;

 protected:
  virtual std::string Digest(const std::string& data) = 0;
  virtual const char* Identifier() const = 0;
  virtual const char* Name() const = 0;  // "MD5", "SHA1"
};

class TMD5Strategy : public TDigestStrategy {
 public:
  TMD5Strategy();

 protected:
  std::string Digest(const std::string& data) override;
  const char* Identifier() const override { return "AUSMD5HASH"; }
  const char* Name() const override { return "MD5"; }
};

class TSHA1Strategy : public TDigestStrategy {
 public:
  TSHA1Strategy();

 protected:
  std::string Digest(const std::string& data) override;
  const char* Identifier() const override { return "AUSSHA1HASH"; }
  const char* Name() const override { return "SHA1"; }
};

// The strategy of a kind 0..5; anything else raises EPKIException.
std::unique_ptr<TSignatureStrategy> MakeSignatureStrategy(uint8_t kind);
// OBX-3.1 of at least 8 characters with its value type, compared exactly.
uint8_t SignatureKindOf(IOBX* obx);
