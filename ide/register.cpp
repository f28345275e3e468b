/*
 * Forwards the library's registration to RegisterIdeResources, which is declared here by hand.
 */
#include "ide/register.h"

void RegisterIdeResources();

void RegisterIde() { RegisterIdeResources(); }
