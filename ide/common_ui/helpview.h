#pragma once
// The IDE's help: the page of a help context in the help window, or a
// warning naming a context without one.
#include <cstdint>

class QWidget;

void ShowHelpContext(int32_t context, QWidget* parent = nullptr);
// Gives the file dialogs' Help buttons (framework/ui/filedialogs.h) these pages.
void RegisterIdeHelp();
