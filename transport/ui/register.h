#pragma once
// Registers the transport's windows: the help service TProvideHelp as
// "IProvideHelp" in mode "ANY". Call after RegisterFrameworkUi() and
// RegisterTransport(); calling it again does nothing.
void RegisterTransportUi();
