/*
 * Registers the quantity tests' store and framework, both under one name.
 */
#include "terminology/tests/test_framework.h"

void RegisterQuantityTestStore() { termtest::RegisterTestStore("zudaz_engine_quantity_tests"); }
void RegisterQuantityTestFramework() { termtest::RegisterTestFramework("zudaz_engine_quantity_tests"); }
