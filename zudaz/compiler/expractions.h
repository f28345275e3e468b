#pragma once
// The semantic actions of ZUDAZ 1.1 programs, let definitions, blocks,
// literals, operators, names, navigation, calls and collection operations:
// they type-check what the parser reduces and build the expression tree
// (the checks themselves are in typing.h).
#include <cstdint>
#include <vector>

// Enters the actions in the compiler's action table; done by the library's
// registration.
void InstallZudazExpressionActions();

// The productions this file gives an action, in ascending order.
const std::vector<int32_t>& ZudazExpressionProductions();
