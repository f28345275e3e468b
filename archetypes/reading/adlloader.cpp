#include "archetypes/reading/adlloader.h"

#include <string_view>
#include <vector>

#include "archetypes/guard/parserguard.h"
#include "archetypes/model/factory.h"
#include "archetypes/reading/adl11parser.h"
#include "archetypes/reading/adl12parser.h"
#include "framework/core/strutils.h"
#include "platform/classes.h"
#include "platform/sysutils.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string WholeText(TStream& stream) {
  if (auto* text = dynamic_cast<TStringStream*>(&stream)) return text->DataString();
  TStringStream copy;
  copy.CopyFrom(stream, 0);
  return copy.DataString();
}

void DropByteOrderMark(std::string& text) {
  if (text.compare(0, 3, kByteOrderMark) == 0) text.erase(0, 3);
}

// For each character of text, whether it stands outside strings and
// comments, as the scanner reads them: a string runs from a double quote to
// the next one not escaped by a backslash, or to its line's end; a comment
// from "--" to its line's end. The forms the loader looks for are ADL only
// there; inside a description text they are the user's words.
std::vector<bool> OutsideStrings(std::string_view text) {
  std::vector<bool> outside(text.size(), false);
  enum { kCode, kString, kComment } state = kCode;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (state) {
      case kCode:
        outside[i] = true;
        if (c == '"') state = kString;
        else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') state = kComment;
        break;
      case kString:
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
        else if (c == '"' || c == '\n') state = kCode;
        break;
      case kComment:
        if (c == '\n') state = kCode;
        break;
    }
  }
  return outside;
}

// The first occurrence of what that starts outside strings and comments.
size_t FindOutsideStrings(std::string_view text, std::string_view what) {
  const std::vector<bool> outside = OutsideStrings(text);
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
    if (outside[at]) return at;
  return std::string_view::npos;
}

// Enter, a fresh builder, the parse, the archetype taken; the guard is left
// on every exit and the builder keeps only the version text.
template <class Parser>
void RunParser(const std::string& text, const char* grammar, bool clearStates, Ref<IArchetype>& archetype) {
  Ref<IParserGuard> guard = GetParserGuard();
  guard->Enter();
  try {
    ResetADLFactory();
    if (clearStates) GetStateStack()->Clear();
    {
      Parser parser(text);
      parser.Parse();
    }
    Ref<IArchetype> read;
    GetADLFactory()->TakeArchetype(read);
    if (!read) throw Exception("The text holds no archetype");
    read->SetReadGrammar(grammar);
    archetype = std::move(read);
  } catch (...) {
    guard->Leave();
    throw;
  }
  guard->Leave();
}

}  // namespace

void RunADL11Parser(TStream& stream, Ref<IArchetype>& archetype) {
  RunParser<TADL11Parser>(WholeText(stream), "1.1", false, archetype);
}

void RunADL12Parser(TStream& stream, Ref<IArchetype>& archetype) {
  archetype = nullptr;
  RunParser<TADL12Parser>(WholeText(stream), "1.2", true, archetype);
}

void LoadADLStream(TStream& stream, const std::string& version, Ref<IArchetype>& archetype) {
  std::string name = version;
  if (!SameText(version, "Autodetect") && version != "1.1" && version != "1.2")
    throw Exception("Unknown ADL Version");
  std::string text = WholeText(stream);
  // A mark before the first token would be a syntax error in both grammars.
  DropByteOrderMark(text);
  if (SameText(version, "Autodetect")) {
    if (FindOutsideStrings(text, "adl_version = <\"1.1\">") != std::string::npos) {
      name = "1.1";
    } else {
      name = "1.2";
      const size_t language = FindOutsideStrings(text, "language = <");
      if (language != std::string::npos && language < FindOutsideStrings(text, "definition"))
        text = PrepareADL12Text(text);
    }
  }
  TStringStream prepared(std::move(text));
  if (name == "1.1") RunADL11Parser(prepared, archetype);
  else RunADL12Parser(prepared, archetype);
}

void LoadADLFile(const std::string& fileName, const std::string& version, Ref<IArchetype>& archetype) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadADLStream(file, version, archetype);
}

std::string PrepareADL12Text(const std::string& source) {
  std::string text = source;
  DropByteOrderMark(text);
  const size_t language = FindOutsideStrings(text, "language = <");
  if (language != std::string::npos) text.insert(language, "_");
  {
    const std::string_view empty = " = <>";
    const std::vector<bool> outside = OutsideStrings(text);
    std::string rewritten;
    size_t from = 0;
    for (size_t at = text.find(empty); at != std::string::npos; at = text.find(empty, at + empty.size())) {
      if (!outside[at]) continue;
      rewritten.append(text, from, at - from).append(" = <\"\">");
      from = at + empty.size();
    }
    text = rewritten.append(text, from, std::string::npos);
  }
  TStringList lines;
  lines.SetText(text);
  for (int32_t i = 0; i < lines.Count(); ++i) {
    std::string line = lines[i];
    if (Trim(line).rfind("use_node", 0) != 0) continue;
    const size_t comment = line.find("--");
    if (comment != std::string::npos) line.erase(comment);
    line = TrimTrailingSpaces(line);
    if (!line.empty() && line.back() != '/') line += '/';
    lines.Put(i, line);
  }
  return lines.Text();
}
