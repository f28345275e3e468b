/*
 * Registers the store and framework under one name shared by both.
 */
#include "terminology/tests/test_framework.h"

void RegisterTerminologyUiTestStore() { termtest::RegisterTestStore("terminology_ui_tests"); }
void RegisterTerminologyUiTestFramework() { termtest::RegisterTestFramework("terminology_ui_tests"); }
