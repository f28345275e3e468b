#pragma once
// The Qt side of the main-thread queue (platform/mainthread.h): whatever a
// worker queues is run from the QApplication's event loop, and the queue
// stops once the application is about to quit, so that workers still
// waiting for the main thread are let go while the framework shuts down.
// Installed by RegisterFrameworkUi.
void InstallMainThreadPump();
