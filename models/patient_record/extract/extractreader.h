#pragma once
// Reads a patient-record extract into the NHIN model: from a file, streamed
// and never held whole, or from a text the caller keeps, read in place.
// Both go through the value reader (TOCLAny::CreateFromXML) with the class
// "NHIN::results", which RegisterNHINClasses must have registered.
//
//   Ref<nhin::Iresults> root = ReadExtractFile(dir + "/getNHINdata.8.xml",
//       [](const std::string& phase, int64_t done, int64_t total) { ShowProgress(done, total); });
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "nhin/nhin.h"

// Progress of a long load: the phase's name, bytes read so far and the
// whole size. Called at most once per 1% of the size or 256 KB read,
// whichever is more, and once at the end with done == total. An exception
// it raises ends the read and reaches the caller; nothing is returned.
using TExtractProgress = std::function<void(const std::string& phase, int64_t done, int64_t total)>;

// The phase name of reading the extract.
inline constexpr char kExtractReadPhase[] = "Reading extract";

// The file's extract root. The file's bytes are in the encoding its XML
// declaration names, UTF-8 without one, as every extract file is written.
// EFOpenError when the file cannot be opened; reader failures (a root other
// than "results", broken XML) as the value reader raises them.
Ref<nhin::Iresults> ReadExtractFile(const std::string& fileName, const TExtractProgress& progress = {});
// The same for an extract the program holds as text, read in place (text
// must stay alive during the call). The text is single-byte inside, ISO
// 8859-1, as the reply reader makes the record service's extract: it is
// read so whatever its declaration says (the declaration of the UTF-8 the
// service sent), and reads as the same extract in a file does.
Ref<nhin::Iresults> ReadExtractText(std::string_view text, const TExtractProgress& progress = {});
