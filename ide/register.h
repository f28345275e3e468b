#pragma once
// The IDE library's registration: its built-in help pages. Call after
// RegisterPlatform.
void RegisterIde();
