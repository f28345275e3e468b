/*
 * Registers one fixed name with termtest's store and framework, through separate entry points.
 */
#include "terminology/tests/test_framework.h"

void RegisterEngineTerminologyTestStore() { termtest::RegisterTestStore("zudaz_engine_terminology_tests"); }
void RegisterEngineTerminologyTestFramework() { termtest::RegisterTestFramework("zudaz_engine_terminology_tests"); }
