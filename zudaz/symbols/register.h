#pragma once
// Registers the symbol model: fills the kind registry with the symbol
// kinds ("Element" ... "Property"); the expression tree adds its node kinds.
// Call after RegisterFrameworkCore(); calling it again does nothing.
void RegisterZudazSymbols();
