#pragma once
// Registers the raw message library (hl7_message): the raw message's class
// by name. Call after RegisterFrameworkCore(); calling it again does nothing.
void RegisterHL7Message();
