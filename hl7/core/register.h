#pragma once
// Registers the HL7 message core's classes by name (the raw message).
// Call after RegisterFrameworkCore(); calling it again does nothing.
void RegisterHL7Core();
