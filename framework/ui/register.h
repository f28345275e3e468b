#pragma once
// The Qt side of the framework: registers the pop-up list, resource and file
// finder services, the error handler classes and the built-in images (the
// logo), and installs the Qt versions of the user-interface hooks of
// platform/ (message box, close window). Call after RegisterFramework; the
// hooks show nothing until the QApplication exists, and fall back to the
// console without one.
void RegisterFrameworkUi();
