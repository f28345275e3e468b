#pragma once
// Registers the json library's built-in grammar tables.
// Call after RegisterFrameworkCore(); calling it again does nothing.
void RegisterFrameworkJson();
