#pragma once
// Registers message processing: its built-in resources (the structure maps'
// text "MESSAGEMAP", type "TXT"). Call after RegisterHL7Segments(); calling
// it again does nothing.
void RegisterHL7Processing();
