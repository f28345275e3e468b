/* The C side of the tests' shared precompiled header (cmake/Testing.cmake). */
