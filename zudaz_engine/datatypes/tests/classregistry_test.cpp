/*
 * Checks the lookup of data type classes by name: each listed name must create a value of the
 * right type, and unknown or clashing names must raise. Both tests register the data types
 * themselves before looking anything up, and repeating that call is harmless.
 */
#include <gtest/gtest.h>

#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/ratios.h"
#include "zudaz_engine/types/registry.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using ClassRegistry = EngineTest;

TEST_F(ClassRegistry, TheFifteenDataTypesAreMadeByName) {
  RegisterZudazEngineDatatypes();
  RegisterZudazEngineDatatypes();  // once: the second call registers nothing again
  const struct {
    const char* name;
    const char* typeName;
  } classes[] = {
      {"TOCLAbsoluteTime", "AbsoluteTime"},
      {"TOCLBoolean", "Boolean"},
      {"TOCLBooleanConstant", "Boolean"},
      {"TOCLDuration", "Duration"},
      {"TOCLAbsoluteTimeInterval", "AbsoluteTimeInterval"},
      {"TOCLDurationInterval", "DurationInterval"},
      {"TOCLIntegerInterval", "IntegerInterval"},
      {"TOCLRealInterval", "RealInterval"},
      {"TOCLRatioInterval", "RatioInterval"},
      {"TOCLReal", "Real"},
      {"TOCLInteger", "Integer"},
      {"TOCLString", "String"},
      {"TOCLGTS", "GTS"},
      {"TOCLRatio", "Ratio"},
      {"toclannotatedboolean", "AnnotatedBoolean"},  // names match ignoring case
  };
  // Two class names may share a type name: TOCLBoolean and TOCLBooleanConstant both create a
  // "Boolean". The check is therefore on the type name of a created value, not on the class.
  for (const auto& c : classes) {
    Ref<IZudazValue> v = Zudaz::FindZudazClass(c.name).create();
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(v->GetTypeName(), c.typeName) << c.name;
  }
  // Each registered type's implementing-class name finds its class.
  for (const char* type : {"AbsoluteTime", "Duration", "Ratio", "GTS", "AnnotatedBoolean", "Real", "String"}) {
    // Ties the two registries together: the class name a type carries must be one that
    // GetZudazClass knows.
    const std::string name = ZudazRegistration::GetZudazRegistry()->Find(type)->GetClassName();
    EXPECT_TRUE(Zudaz::GetZudazClass(name)) << type;
  }
  // The collections and the root are not among them.
  EXPECT_FALSE(Zudaz::GetZudazClass("TOCLInterval"));
  EXPECT_FALSE(Zudaz::GetZudazClass("TOCLAny"));
}

TEST_F(ClassRegistry, UnknownAndClashingNamesAreRefused) {
  RegisterZudazEngineDatatypes();
  try {
    Zudaz::FindZudazClass("TOCLNope");
    ADD_FAILURE() << "an unknown class was found";
  } catch (const EZudazClassError& e) {
    EXPECT_EQ(e.Message(), "Class TOCLNope not found");
  }
  // The same class again is no clash; another class under a taken name is.
  Zudaz::RegisterZudazClass(ZudazDatatypes::kOCLRatioClass);
  // The name differs from "TOCLRatio" only in case, and the class would create a Real, so
  // accepting it would change what the name makes.
  static const TZudazValueClass kImpostor{"TOCLRATIO", &Zudaz::TOCLAny::New<TOCLReal>};
  try {
    Zudaz::RegisterZudazClass(kImpostor);
    ADD_FAILURE() << "a second class took a registered name";
  } catch (const EZudazClassError& e) {
    EXPECT_EQ(e.Message(), "A class named TOCLRATIO already exists");
  }
  // The refused registration must leave the first class in place, so the name still creates a
  // Ratio.
  EXPECT_EQ(Zudaz::FindZudazClass("TOCLRatio").create()->GetTypeName(), "Ratio");
}

}  // namespace
}  // namespace zudaz_engine_test
