#pragma once
// The engine's annotated Booleans (ZUDAZ type "AnnotatedBoolean"): a
// Boolean with the reason it holds. A new one holds Unknown and an empty
// reason.
#include "zudaz_engine/datatypes/oclany.h"

namespace ZudazDatatypes {

using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLString;

struct IOCLAnnotatedBoolean : virtual ZudazTypes::IOCLAny {
  static constexpr TGUID IID = MakeGUID("{2D7B9E50-1C4A-4E83-B6F2-93A0C5D8E417}");
  using Parent = ZudazTypes::IOCLAny;
  // The stored parts as they are.
  virtual Ref<IOCLString> GetReason() = 0;
  virtual Ref<IOCLBoolean> GetValue() = 0;
  virtual void SetReason(const Ref<IOCLString>& reason) = 0;
  virtual void SetValue(const Ref<IOCLBoolean>& value) = 0;
};

class TOCLAnnotatedBoolean : public ImplementsValue<Zudaz::TOCLAny, IOCLAnnotatedBoolean> {
 public:
  TOCLAnnotatedBoolean();
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "AnnotatedBoolean"; }

  Ref<IOCLString> GetReason() override { return reason_; }
  Ref<IOCLBoolean> GetValue() override { return value_; }
  void SetReason(const Ref<IOCLString>& reason) override { reason_ = reason; }
  void SetValue(const Ref<IOCLBoolean>& value) override { value_ = value; }

 private:
  Ref<IOCLString> reason_;
  Ref<IOCLBoolean> value_;
};

inline const ZudazTypes::TZudazValueClass kOCLAnnotatedBooleanClass{"TOCLAnnotatedBoolean",
                                                                    &Zudaz::TOCLAny::New<TOCLAnnotatedBoolean>};

}  // namespace ZudazDatatypes
