// Both ZUDAZ engines in one program: subsystem 2's runtime (global names)
// and the framework engine (namespaced) repeat class names such as TOCLAny,
// TOCLReal and IOCLAny. Linked together, each keeps its own classes, rules
// and shared values.
#include <gtest/gtest.h>

#include "zudaz/runtime/tests/values.h"
#include "platform/classes.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"

namespace {

TEST(BothEngines, EachKeepsItsOwnClassesAndRules) {
  TValuesFixture runtime;
  Zudaz::RegisterZudazTypes();

  // The runtime's Reals print 15 digits; the engine's print 18.
  Ref<::IOCLAny> vmThird = R(1)->_DIVIDE_(R(3));
  Ref<ZudazTypes::IOCLAny> engineThird =
      ZudazDatatypes::TOCLReal::CreateWithValue(1)->GenericDivide(ZudazDatatypes::TOCLReal::CreateWithValue(3));
  EXPECT_EQ(vmThird->GetasString(), "0.333333333333333");
  EXPECT_EQ(engineThird->AsString(), std::string("0.333333333333333333").replace(1, 1, 1,
                                                   ZudazDatatypes::NumberDecimalSeparator()));

  // Same class names, different classes and interfaces.
  EXPECT_EQ(Supports<IebObjectIdentity>(vmThird)->GetClassName(), "TOCLReal");
  EXPECT_NE(Supports<IebObjectIdentity>(engineThird)->GetObject(), Supports<IebObjectIdentity>(vmThird)->GetObject());
  EXPECT_FALSE(Supports<ZudazTypes::IOCLAny>(vmThird));
  EXPECT_FALSE(Supports<::IOCLAny>(engineThird));
  EXPECT_FALSE(::IOCLAny::IID == ZudazTypes::IOCLAny::IID);

  // Each engine's shared Booleans are its own.
  Ref<ZudazTypes::IOCLBoolean> engineTrue = Zudaz::GetZudazGlobals()->GetTrue();
  EXPECT_EQ(engineTrue->AsString(), "True");
  EXPECT_EQ(Ref<::IOCLAny>(OCLBoolean(true))->GetasString(), "true");
  EXPECT_EQ(ZudazDatatypes::TOCLString::CreateWithText("a")->Equals(ZudazDatatypes::TOCLString::CreateWithText("a")).get(),
            engineTrue.get());
}

TEST(BothEngines, EachMakesItsOwnClassesByName) {
  TValuesFixture runtime;
  Zudaz::RegisterZudazTypes();
  // The runtime's TOCLAny is in the platform's registry, the engine's data
  // types in the engine's own: a name both engines use finds each its class.
  EXPECT_TRUE(*FindClass("TOCLAny").Type == typeid(::TOCLAny));
  Zudaz::RegisterZudazClass(Zudaz::kOCLAnyClass);
  Ref<ZudazTypes::IZudazValue> engineAny = Zudaz::FindZudazClass("TOCLAny").create();
  EXPECT_TRUE(Supports<ZudazTypes::IOCLAny>(engineAny));
  EXPECT_FALSE(Supports<::IOCLAny>(engineAny));
  Ref<ZudazTypes::IZudazValue> real = Zudaz::FindZudazClass("TOCLReal").create();
  EXPECT_TRUE(Supports<ZudazTypes::IOCLReal>(real));
  EXPECT_FALSE(GetClass("TOCLRatio"));
}

}  // namespace
