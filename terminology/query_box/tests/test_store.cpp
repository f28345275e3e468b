/*
 * Registers the query-box tests' store and framework under one shared name.
 */
#include "terminology/tests/test_framework.h"

void RegisterQueryBoxTestStore() { termtest::RegisterTestStore("terminology_query_box_tests"); }
void RegisterQueryBoxTestFramework() { termtest::RegisterTestFramework("terminology_query_box_tests"); }
