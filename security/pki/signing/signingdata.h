#pragma once
// The signing data of signed result and order messages: the text a
// signature observation protects, rebuilt from the message's own segments
// by the signer and again by whoever checks it. Both sides must build the
// same bytes, so the order of values, the separators and the line ends here
// are a wire contract with other systems.
//
//   TSigningWriters writers;
//   TStringBuffer buffer(4096, 4096);
//   writers.AppendOBX(obx.get(), buffer, 5, '&');   // one line, CR LF at its end
//
// Kinds: 1 no separators at all in OBX lines, 5 "|" and "^" group marks,
// 0, 2, 3 and 4 one separator after every value. Whether escape sequences
// are converted while reading is the caller's choice (the message's raw
// values), except that the OBR and ORC writers switch raw values on.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/stringbuffer.h"
#include "hl7/typed/hl7objects.h"
#include "hl7/typed/hl7types_gen.h"
#include "platform/classes.h"

// One OBX value type's writer. The base writes the OBX fields and no values.
class TOBXSigningData : public TObject {
 public:
  virtual void AppendSigningData(IOBX* obx, TStringBuffer& buffer, uint8_t kind, char separator);

 protected:
  // The values of OBX-5, each by AppendValue, enclosed in "|" and "^" for kind 5.
  void AppendValues(IOBX* obx, TStringBuffer& buffer, uint8_t kind, char separator);
  virtual void AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator);
};

class TOBXFTSD : public TOBXSigningData {
 public:
  void AppendSigningData(IOBX* obx, TStringBuffer& buffer, uint8_t kind, char separator) override;

 protected:
  void AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) override;
};
class TOBXSTSD : public TOBXFTSD {};
class TOBXNMSD : public TOBXFTSD {};
class TOBXTSSD : public TOBXNMSD {};
class TOBXDTSD : public TOBXNMSD {};

// The value writers below only change what one value contributes.
class TOBXSNSD : public TOBXFTSD {
 protected:
  void AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) override;
};
class TOBXXCNSD : public TOBXFTSD {
 protected:
  void AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) override;
};
class TOBXXPNSD : public TOBXFTSD {
 protected:
  void AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) override;
};
class TOBXEDSD : public TOBXFTSD {
 protected:
  void AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) override;
};
class TOBXRPSD : public TOBXFTSD {
 protected:
  void AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) override;
};
class TOBXEISD : public TOBXFTSD {
 protected:
  void AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) override;
};

// The writer table: value-type codes "ANY", "FT", "ST", "NM", "TS", "DT",
// "SN", "XCN", "ED", "XPN", "RP", "EI" with one writer each.
class TSigningWriters {
 public:
  TSigningWriters();
  TSigningWriters(const TSigningWriters&) = delete;
  TSigningWriters& operator=(const TSigningWriters&) = delete;

  // The writer of a value type, found ignoring case; "ANY" for an unknown
  // or empty one.
  TOBXSigningData& WriterFor(const std::string& valueType);
  // The OBX's line: its writer, then CR LF.
  void AppendOBX(IOBX* obx, TStringBuffer& buffer, uint8_t kind, char separator);
  // False when OBX-5 holds a value of a type without a writer ("ANY": CE,
  // ID, TM, CX and the rest), which no kind's line holds: no signature
  // covers it.
  bool CoversValues(IOBX* obx);

 private:
  TStringList codes_;
  std::unique_ptr<TOBXSigningData> writers_[12];
};

// The order segments' lines, each ending in CR LF.
void AppendOBRSigningData(IOBR* obr, TStringBuffer& buffer, uint8_t kind, char separator);
void AppendORCSigningData(IORC* orc, TStringBuffer& buffer, uint8_t kind, char separator);
void AppendRXOSigningData(IRXO* rxo, TStringBuffer& buffer, uint8_t kind, char separator);
void AppendRXRSigningData(IRXR* rxr, TStringBuffer& buffer, uint8_t kind, char separator);
void AppendRXCSigningData(IRXC* rxc, TStringBuffer& buffer, uint8_t kind, char separator);

// Components joined by the separator, none after the last: CE 1 to 6, EI 1
// to 4, XCN 1 to 6; TQ as its order segments write it.
void AppendCE(TStringBuffer& buffer, IHL7CE* value, char separator);
void AppendEI(TStringBuffer& buffer, IHL7EI* value, char separator);
void AppendXCN(TStringBuffer& buffer, IHL7XCN* value, char separator);
void AppendTQ(TStringBuffer& buffer, IHL7TQ* value, char separator);
