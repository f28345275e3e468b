/*
 * Checks an annotated Boolean from its fresh state through setting both parts, then its registered
 * type and its JSON form. The later checks build on the value and reason stored earlier in the
 * same test.
 */
#include <gtest/gtest.h>

#include "zudaz_engine/datatypes/annotatedbooleans.h"
#include "zudaz_engine/types/registry.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using namespace ZudazDatatypes;
using AnnotatedBooleans = EngineTest;

TEST_F(AnnotatedBooleans, PartsTypeAndForms) {
  Ref<IOCLAnnotatedBoolean> a(new TOCLAnnotatedBoolean);
  EXPECT_FALSE(a->IsUndefined());
  EXPECT_EQ(BoolText(a->GetValue()), "Unknown");
  EXPECT_FALSE(a->GetReason()->IsUndefined());
  EXPECT_EQ(a->GetReason()->AsString(), "");
  // The parts are handed back as stored, the shared constants included.
  Ref<IOCLBoolean> yes = Zudaz::GetZudazGlobals()->GetTrue();
  a->SetValue(yes);
  a->SetReason(As<IOCLString>(Str("age over 65")));
  EXPECT_EQ(a->GetValue().get(), yes.get());
  EXPECT_EQ(a->GetReason()->AsString(), "age over 65");
  // The text form stays "<undefined>" although the value is defined and both parts are set; the
  // parts show up in the JSON form instead.
  EXPECT_EQ(a->AsString(), "<undefined>");
  EXPECT_EQ(a->GetTypeName(), "AnnotatedBoolean");

  Ref<IZudazType> type = ZudazTypeVariables().AnnotatedBoolean;
  ASSERT_TRUE(type);
  EXPECT_EQ(type.get(), ZudazRegistration::GetZudazRegistry()->Find("AnnotatedBoolean").get());
  EXPECT_EQ(Ref<IOCLAny>(a)->GetZudazType().get(), type.get());
  EXPECT_EQ(type->GetClassName(), "TOCLAnnotatedBoolean");
  EXPECT_EQ(type->PropertyCount(), 2);
  // The JSON lists reason before value, although the value was set first.
  EXPECT_EQ(a->AsJSON(), "{\"reason\":\"age over 65\", \"value\":true}");
}

}  // namespace
}  // namespace zudaz_engine_test
