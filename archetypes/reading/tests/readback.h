// What the archetype writer writes must read back as the same archetype:
// read, written, read and written again, the two written texts are equal
// and so are the constraints of the two readings. Shared by the reading
// and conversion tests and the ADL fuzz harnesses.
#pragma once

#include <string>
#include <vector>

#include "archetypes/model/archetype.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/factory.h"
#include "archetypes/model/matches.h"
#include "archetypes/reading/adlloader.h"
#include "platform/streams.h"

namespace adlreadback {

// The archetype the loader reads from text, or none with the error's message.
inline Ref<IArchetype> Load(const std::string& text, std::string& error) {
  Ref<IArchetype> archetype;
  try {
    TStringStream stream(text);
    LoadADLStream(stream, "Autodetect", archetype);
  } catch (const std::exception& e) {
    error = e.what();
    archetype = nullptr;
  }
  ResetADLFactory();
  return archetype;
}

inline std::string Written(const Ref<IArchetype>& archetype) {
  std::string text;
  archetype->AsADL("1.2", text);
  return text;
}

// Each statement of the definition in document order: its name, flags and,
// when it has a match, the match's kind, value and constraint texts.
inline std::vector<std::string> Constraints(const Ref<IArchetype>& archetype) {
  std::vector<std::string> out;
  Ref<IcADL> definition;
  archetype->GetDefinition(definition);
  if (!definition) return out;
  std::vector<Ref<IcADLStatement>> pending;
  for (int32_t i = definition->Count() - 1; i >= 0; --i) {
    Ref<IcADLStatement> statement;
    definition->GetStatement(i, statement);
    pending.push_back(statement);
  }
  while (!pending.empty()) {
    Ref<IcADLStatement> statement = pending.back();
    pending.pop_back();
    std::string line;
    statement->GetName(line);
    // "unordered" is the default and never written: only ordered and unique count.
    line += " flags " + std::to_string(statement->GetFlags() & 6);
    Ref<IMatch> match;
    statement->GetMatch(match);
    if (match) {
      std::string value, constraint;
      match->GetValue(value);
      match->GetConstraintText(constraint);
      line += " " + MatchTypeName(match->GetMatchType()) + " <" + value + "> <" + constraint + ">";
    }
    out.push_back(line);
    for (int32_t i = statement->ChildCount() - 1; i >= 0; --i) {
      Ref<IcADLStatement> child;
      statement->GetChild(i, child);
      pending.push_back(child);
    }
  }
  return out;
}

// Whether the archetype holds a part the writer writes, as designed, in a
// form that does not read back as it was read: a use_archetype object (its
// line the keyword and the key alone, which the grammars do not read) or a
// dADL reference list (written as its last code alone, which reads as an
// attribute of that name), or a text the loader looks for wherever it
// stands: "adl_version = <\"1.1\">" picks the ADL 1.1 grammar, and its
// ADL 1.2 preparation rewrites "language = <" and " = <>". Such an
// archetype is not expected to read back.
inline bool HoldsFormsWrittenOtherwise(const Ref<IArchetype>& archetype) {
  const std::string written = Written(archetype);
  for (const char* text : {"adl_version = <\"1.1\">", "language = <", " = <>"})
    if (written.find(text) != std::string::npos) return true;
  std::vector<Ref<IdADLStatement>> data;
  Ref<IdADL> sections[3];
  archetype->GetDescription(sections[0]);
  archetype->GetLanguage(sections[1]);
  archetype->GetOntology(sections[2]);
  for (const Ref<IdADL>& section : sections) {
    for (int32_t i = 0; section && i < section->Count(); ++i) {
      Ref<IdADLStatement> statement;
      section->GetStatement(i, statement);
      data.push_back(statement);
    }
  }
  while (!data.empty()) {
    Ref<IdADLStatement> statement = data.back();
    data.pop_back();
    if (!statement) continue;
    if (statement->GetDataType() == kDataReferences) return true;
    for (int32_t i = 0; i < statement->ChildCount(); ++i) {
      Ref<IdADLStatement> child;
      statement->GetChild(i, child);
      data.push_back(child);
    }
  }
  Ref<IcADL> definition;
  archetype->GetDefinition(definition);
  if (!definition) return false;
  std::vector<Ref<IcADLStatement>> pending;
  for (int32_t i = 0; i < definition->Count(); ++i) {
    Ref<IcADLStatement> statement;
    definition->GetStatement(i, statement);
    pending.push_back(statement);
  }
  while (!pending.empty()) {
    Ref<IcADLStatement> statement = pending.back();
    pending.pop_back();
    if (statement->GetNodeType() == kcADLUseArchetype) return true;
    for (int32_t i = 0; i < statement->ChildCount(); ++i) {
      Ref<IcADLStatement> child;
      statement->GetChild(i, child);
      pending.push_back(child);
    }
  }
  return false;
}

// Empty when first, an archetype read, writes a text that reads back as the
// same archetype; otherwise what went wrong, with the texts concerned. The
// writer writes ADL 1.2: an archetype the ADL 1.1 grammar read (whose names
// for some constraints differ) must read back, and that reading must then
// read back the same.
inline std::string Failure(const Ref<IArchetype>& first, bool readByADL11 = false) {
  const std::string once = Written(first);
  std::string error;
  const Ref<IArchetype> second = Load(once, error);
  if (!second) return "the written archetype does not read back: " + error + "\n" + once;
  if (readByADL11) return Failure(second);
  const std::string twice = Written(second);
  if (twice != once) return "written again, the text differs:\n" + once + "\nagain:\n" + twice;
  const std::vector<std::string> was = Constraints(first), is = Constraints(second);
  for (size_t i = 0; i < was.size() || i < is.size(); ++i) {
    if (i < was.size() && i < is.size() && was[i] == is[i]) continue;
    return "read back, the constraints differ: " + (i < was.size() ? was[i] : "(none)") + " became " +
           (i < is.size() ? is[i] : "(none)") + "\n" + once;
  }
  return "";
}

}  // namespace adlreadback
