// Diagnostic lines of the compiler: their format, where a message is
// placed, syntax errors and invalid tokens, and internal errors.
#include "zudaz/compiler/tests/context/fixture.h"

using context_test::CompileContext;

TEST_F(CompileContext, SyntaxErrorsAreReportedAtTheOffendingToken) {
  Ref<TZudazV1_1Parser> p = NewCompiler();
  EXPECT_FALSE(p->ParseString("if true\nthen 1\nelse then endif"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: line 3 offset 6 then"});
  EXPECT_EQ(p->GetCompiler()->ErrorCount, 1);
}
