#pragma once
// Registers message processing: its built-in resources (the structure maps'
// text "MESSAGEMAP", type "TXT"), the start-up routine that hands the
// right names to the framework and the staff cache's start-up, shutdown and
// segment-layer lookup, the outgoing-modifier factory's start-up
// and shutdown, the modifier classes, the rebuilding modifiers' classes and
// the source-exception rules' shutdown. Call after RegisterHL7Segments(); calling
// it again does nothing.
void RegisterHL7Processing();
