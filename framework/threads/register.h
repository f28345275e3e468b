#pragma once
// Registers the thread library's classes.
// Call after RegisterFrameworkCore(); calling it again does nothing.
void RegisterFrameworkThreads();
