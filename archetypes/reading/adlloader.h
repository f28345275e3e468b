#pragma once
// The one way archetype text becomes an archetype: picks the ADL version
// (or detects it), prepares ADL 1.2 text for the habits the 1.2 grammar
// does not read, and runs the grammar under the parser guard with a fresh
// builder. The archetype remembers which grammar read it.
//
//   Ref<IArchetype> archetype;
//   LoadADLFile("/data/openEHR-EHR-OBSERVATION.bp.v1.adl", "Autodetect", archetype);
//   ResetADLFactory();   // the builder keeps the version text until then
//
// Archetypes are read by one thread at a time per thread's builder; a
// parse nested on one thread raises "Parsing recursion is not allowed".
#include <string>

#include "archetypes/model/adlmodel.h"
#include "platform/streams.h"

// version: "Autodetect" (any case), "1.1" or "1.2" (exactly); any other
// raises "Unknown ADL Version" before anything is read. Autodetect looks
// for the 1.1 mark and the language clause outside strings and comments, so
// a description text never changes the reading. A leading UTF-8 byte-order
// mark is dropped for every version. Syntax errors raise EYaccException
// with line, column and token.
void LoadADLStream(TStream& stream, const std::string& version, Ref<IArchetype>& archetype);
// Opens the file for reading (EFOpenError when it cannot) and reads it as
// LoadADLStream does; the file is closed on every exit.
void LoadADLFile(const std::string& fileName, const std::string& version, Ref<IArchetype>& archetype);

// The grammars over the whole stream from its start. On failure the 1.1
// runner leaves archetype as it was, the 1.2 runner leaves it empty.
void RunADL11Parser(TStream& stream, Ref<IArchetype>& archetype);
void RunADL12Parser(TStream& stream, Ref<IArchetype>& archetype);

// The ADL 1.2 rewrite: the byte-order mark dropped, the first
// "language = <" renamed "_language = <" (the scanner takes "language" as
// a keyword), " = <>" given an empty string, both outside strings and
// comments only; use_node lines cut before a "--" comment and ended with
// "/"; lines joined with CR LF.
std::string PrepareADL12Text(const std::string& text);
