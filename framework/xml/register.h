#pragma once
// Registers the xml library's built-in grammar tables.
// Call after RegisterFrameworkCore(); calling it again does nothing.
void RegisterFrameworkXml();
