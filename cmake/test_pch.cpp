// The source the tests' shared precompiled header is built from
// (cmake/Testing.cmake); it holds nothing of its own.
