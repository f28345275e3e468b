/*
 * Registers the expression tests' store and framework, both under one suite name.
 */
#include "terminology/tests/test_framework.h"

void RegisterExpressionsTestStore() { termtest::RegisterTestStore("terminology_expressions_tests"); }
void RegisterExpressionsTestFramework() { termtest::RegisterTestFramework("terminology_expressions_tests"); }
