#pragma once
// Registers the thread library's classes, the thread manager service and
// the shared pool's shutdown routine.
// Call after RegisterFrameworkCore(); calling it again does nothing.
void RegisterFrameworkThreads();
