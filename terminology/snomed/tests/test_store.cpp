/*
 * Registers this program's settings store and framework under one shared name.
 */
#include "terminology/tests/test_framework.h"

void RegisterSnomedTestStore() { termtest::RegisterTestStore("terminology_snomed_tests"); }
void RegisterSnomedTestFramework() { termtest::RegisterTestFramework("terminology_snomed_tests"); }
