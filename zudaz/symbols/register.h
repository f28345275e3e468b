#pragma once
// Registers the symbol model: fills the kind registry with the symbol
// kinds ("Element" ... "Property") and the expression-node kinds ("Value" ... "Statements").
// Call after RegisterFrameworkCore(); calling it again does nothing.
void RegisterZudazSymbols();
