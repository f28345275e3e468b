#pragma once
// What the emitters of zudaz_hl7gen share: the C++ forms of the model's
// types and operations, where each table file's outputs go, and one writer
// per output kind. Each writer reads the checked model only.
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hl7gen/model.h"

namespace hl7gen {

// The C++ type of a value of table type t, of a parameter, and an empty value.
std::string ValueType(const TModel& m, const std::string& t);
std::string ParamType(const std::string& t);
std::string EmptyValue(const std::string& t);
// Return type and parameter list of an operation.
std::pair<std::string, std::string> Signature(const TModel& m, const TOp& op);
// The interfaces with every parent ahead of its children.
std::vector<std::string> InterfaceEmitOrder(const TModel& m);
// The argument names of a parameter list, to pass them on: "a, b".
std::string ArgNames(const std::string& params);
// A getter call as a copy makes it: a read that takes the wrapping reads unwrapped.
std::string GetCall(const TOp& get);
std::string CopyDecl(const TCopy& c);
// Where the outputs of one table file go, from the output root.
std::string TypesHeader(const std::string& file);
// The header that declares interface n: an outside interface's own, else
// its table file's interface header.
std::string IntfHeader(const TModel& m, const std::string& n);
std::string ClassesHeader(const std::string& file);
// The interface headers that make the types an operation list names complete.
void AddTypeHeaders(const TModel& m, const std::vector<const TOp*>& ops, std::set<std::string>& out);
// The first line of every output.
extern const char* kBanner;

// The emitters, one per output kind.
void WriteInterfaces(const TModel& m, const std::string& root);
// The copy routines of one table file into body, the headers they use into uses.
void WriteCopyRoutines(const TModel& m, const std::string& file, std::set<std::string>& uses,
                       std::ostringstream& body);
void WriteClasses(const TModel& m, const std::string& root);
void WriteRegistry(const TModel& m, const std::string& root);
// The stand-alone values that go to header (hl7/typed/gen/values.h or
// hl7/segments/gen/values.h).
void WriteValues(const TModel& m, const std::string& root, const std::string& header);

}  // namespace hl7gen
