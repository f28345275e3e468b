#pragma once
// The semantic actions of ZUDAZ 1.1 declarations: type expressions and
// qualified names, context declarations with their definitions, package
// declarations and the class declarations of package source text.
#include <cstdint>
#include <vector>

// Enters the actions in the compiler's action table; done by the library's
// registration.
void InstallZudazDeclarationActions();

// The productions this file gives an action, in ascending order.
const std::vector<int32_t>& ZudazDeclarationProductions();
