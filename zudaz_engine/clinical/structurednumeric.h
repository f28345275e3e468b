#pragma once
// The ZUDAZ "StructuredNumeric": a Real that also carries an HL7 v2
// structured numeric (SN) value and answers its four components by name
// ("get_comparator", "get_num1", "get_num2", "get_seperator", spelt so).
// The Real's own number stands for Num1. The observation converts SN values
// into quantities, ratios and intervals instead; this class is declared so
// that ZUDAZ code can name it.
//
//   Ref<IOCLReal> sn = TOCLStructuredNumeric::CreateFromSN(obxValueAsSN);
//   sn->CallMethod("get_seperator", args);   // the String of Separator
#include <string>

#include "hl7/typed/hl7types_gen.h"
#include "zudaz_engine/datatypes/numbers.h"

namespace Zudaz {

class TOCLStructuredNumeric : public ZudazDatatypes::TOCLReal {
 public:
  // The number is Num1 read as decimal text ("." always).
  static Ref<ZudazTypes::IOCLReal> CreateFromSN(const Ref<IHL7SN>& sn);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  // Without an SN (an instance made by type name) the components are
  // undefined values of their types; "get_num1" is the object itself.
  Ref<ZudazTypes::IOCLAny> CallMethod(const std::string& name, const Ref<ZudazTypes::IZudazList>& arguments) override;

 private:
  Ref<IHL7SN> sn_;
};

inline const ZudazTypes::TZudazValueClass kOCLStructuredNumericClass{"TOCLStructuredNumeric",
                                                                     &TOCLAny::New<TOCLStructuredNumeric>};

}  // namespace Zudaz
