#pragma once
// Registers the transport's windows: the help service TProvideHelp as
// "IProvideHelp" in mode "ANY", the configuration frames' classes, and
// RegisterConfigFrames as the framework's configuration frames
// registration (transport/ui/configframes.h). Call after RegisterFrameworkUi() and
// RegisterTransport(); calling it again does nothing.
void RegisterTransportUi();
