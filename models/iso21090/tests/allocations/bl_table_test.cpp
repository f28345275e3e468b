// BL's operators over every pair of the three Boolean values: the cell of
// the runtime's truth table, held as the shared constant itself, and one
// object made per operator, the result BL.
#include "../fixture.h"
#include "countingnew.h"
#include "iso21090/TBL.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/symbols/rttitext.h"

namespace {

using IsoBLTable = IsoRegistered;

constexpr TRTTIExtendedBoolean F = rtti_false, T = rtti_true, U = rtti_unknown;

Ref<TBL> BL(TRTTIExtendedBoolean v) { return TBL::CreateValued(TOCLBoolean::FromExtendedBoolean(v)); }

TEST_F(IsoBLTable, EveryCellIsTheSharedConstantInOneNewBL) {
  using Op = Ref<TBL> (TBL::*)(const Ref<TBL>&);
  struct Table {
    const char* name;
    Op op;
    TRTTIExtendedBoolean cells[3][3];  // [left][right], in the order F, T, U
  } tables[] = {
      {"and", &TBL::opAND, {{F, F, F}, {F, T, U}, {F, U, U}}},
      {"or", &TBL::opOR, {{F, T, U}, {T, T, T}, {U, T, U}}},
      {"xor", &TBL::opXOR, {{F, T, U}, {T, F, U}, {U, U, U}}},
      {"implies", &TBL::opIMPLIES, {{T, T, T}, {F, T, U}, {U, T, U}}},
  };
  const TRTTIExtendedBoolean values[] = {F, T, U};
  for (const Table& t : tables) {
    for (int l = 0; l < 3; ++l) {
      for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(std::string(t.name) + " " + ExtendedBooleanToString(values[l]) + " " +
                     ExtendedBooleanToString(values[r]));
        const Ref<TBL> left = BL(values[l]), right = BL(values[r]);
        Ref<TBL> result;
        size_t made = 0;
        {
          TAllocationCount count;
          result = ((*left).*t.op)(right);
          made = count.Count();
        }
        EXPECT_EQ(made, 1u);
        ASSERT_TRUE(result);
        EXPECT_NE(result, left);
        EXPECT_NE(result, right);
        EXPECT_EQ(result->Getvalue(), TOCLBoolean::FromExtendedBoolean(t.cells[l][r]));
        // The operands are left as they were.
        EXPECT_EQ(left->Getvalue(), TOCLBoolean::FromExtendedBoolean(values[l]));
        EXPECT_EQ(right->Getvalue(), TOCLBoolean::FromExtendedBoolean(values[r]));
      }
    }
  }
  const TRTTIExtendedBoolean negation[] = {T, F, U};
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE("not " + ExtendedBooleanToString(values[v]));
    const Ref<TBL> operand = BL(values[v]);
    Ref<TBL> result;
    size_t made = 0;
    {
      TAllocationCount count;
      result = operand->opNOT();
      made = count.Count();
    }
    EXPECT_EQ(made, 1u);
    EXPECT_NE(result, operand);
    EXPECT_EQ(result->Getvalue(), TOCLBoolean::FromExtendedBoolean(negation[v]));
  }
}

}  // namespace
