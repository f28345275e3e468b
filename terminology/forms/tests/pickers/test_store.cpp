/*
 * Registers the picker tests' store and framework, both under one name.
 */
#include "terminology/tests/test_framework.h"

void RegisterPickersTestStore() { termtest::RegisterTestStore("terminology_pickers_tests"); }
void RegisterPickersTestFramework() { termtest::RegisterTestFramework("terminology_pickers_tests"); }
