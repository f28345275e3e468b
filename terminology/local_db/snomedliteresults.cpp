// The local SNOMED database's search results: the parent list a child-of
// search accepts, the order that puts exact and prefix matches first, and
// the four result formats.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <list>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/json/json.h"
#include "framework/xml/xmlcodec.h"
#include "framework/xml/xmldoc.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/hl7translator.h"
#include "hl7/message/ftconverter.h"
#include "hl7/message/hl7message.h"
#include "hl7/typed/gen/header.h"
#include "platform/sysutils.h"
#include "terminology/local_db/nativehtml.h"
#include "terminology/local_db/snomedlite.h"

namespace snomedlite {

namespace {

Ref<IebLog> Log() { return GetFramework()->GetLog(); }

std::string JSONResults(const std::vector<TFoundConcept>& results) {
  TJSONEncoder encoder;
  encoder.BeginObject();
  encoder.WriteInteger("totalResultsAvailable", static_cast<int64_t>(results.size()));
  encoder.WriteName("results");
  {
    TJSONEncoder list(&encoder);
    list.BeginArray();
    TJSONEncoder item(&list);
    for (const TFoundConcept& r : results) {
      list.BeginElement();
      item.BeginObject();
      item.WriteString("title", r.Title());
      item.WriteString("conceptID", r.conceptId);
      item.WriteString("mimeType", "text/plain");
      item.EndObject();
      item.Reset();
    }
    list.EndArray();
  }
  encoder.EndObject();
  return encoder.GetText();
}

std::string HTMLResults(const std::vector<TFoundConcept>& results) {
  TNativeHTML page;
  page.SetStyleText(HTMLStyleText());
  TXMLNode* table = page.Body()->AddChild("table");
  TXMLNode* header = table->AddChild("tr");
  header->AddChild("th")->SetText("Concept ID");
  header->AddChild("th")->SetText("Preferred term");
  for (const TFoundConcept& r : results) {
    TXMLNode* row = table->AddChild("tr");
    row->AddChild("td")->SetText(r.conceptId);
    row->AddChild("td")->SetText(r.Title());
  }
  std::string text = page.GetHTMLText();
  Log()->Log(3, "html result", text);
  return text;
}

// An element of the answer's XML as TXMLDoc writes one of a text (a
// document that is not UTF-8): empty, it closes itself.
void AppendElement(std::string& xml, const char* name, const std::string& text) {
  const std::string encoded = XMLEncode(text);
  xml.append("<").append(name);
  if (encoded.empty()) {
    xml.append(" />");
    return;
  }
  xml.append(">").append(encoded).append("</").append(name).append(">");
}

// Written straight as TXMLDoc writes the same tree; one document node a
// value would cost more than the search itself.
std::string XMLResults(const std::vector<TFoundConcept>& results) {
  std::string xml = "<?xml version=\"1.0\"?>\n<ResultSet totalResultsAvailable=\"" +
                    std::to_string(static_cast<int32_t>(results.size())) + "\"";
  if (results.empty()) return xml + " />";
  xml += '>';
  for (const TFoundConcept& r : results) {
    xml += "<Result>";
    AppendElement(xml, "Title", r.Title());
    AppendElement(xml, "ConceptID", r.conceptId);
    xml += "<MimeType>text/html</MimeType></Result>";
  }
  return xml + "</ResultSet>";
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether the first n characters of stored, lowered as LowerCase lowers
// them, are the lowered key's first n; without a lowered copy of stored.
bool LowersTo(const std::string& stored, const std::string& key, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (AsciiLower(stored[i]) != key[i]) return false;
  return true;
}

bool IsDecimalId(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::vector<int64_t> ParseParentCodes(const std::string& parentCodes) {
  std::vector<int64_t> ids;
  if (Trim(parentCodes).empty()) return ids;
  size_t start = 0;
  for (;;) {
    const size_t comma = parentCodes.find(',', start);
    const std::string item = Trim(parentCodes.substr(start, comma == std::string::npos ? comma : comma - start));
    int64_t id = 0;
    if (!IsDecimalId(item) || !TryStrToInt64(item, id))
      E_Factory()->RaiseError<EHL7ParameterError>(
          nullptr, "The parent concepts must be a comma list of concept ids, not '" + parentCodes + "'");
    ids.push_back(id);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

namespace {

// Piece n (from 0) of text between the separators c; false when text has
// fewer pieces.
bool PieceOf(std::string_view text, char c, size_t n, std::string_view& piece) {
  size_t start = 0;
  for (; n > 0; --n) {
    const size_t at = text.find(c, start);
    if (at == std::string_view::npos) return false;
    start = at + 1;
  }
  const size_t end = text.find(c, start);
  piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  return true;
}

// What the raw message (default delimiters) answers for a ZSN segment of
// these fields with its cursor at field and repetition, component and
// subcomponent 0: the repetition (a field without one has only the first),
// its first component, that one's first subcomponent, decoded. segment is
// the cursor's segment index, for the decoder's error context.
std::string FieldValue(std::string_view fields, size_t field, size_t repetition, int32_t segment,
                       TFTConverter& converter) {
  std::string_view text;
  if (!PieceOf(fields, '|', field - 1, text)) return {};
  if (text.find('~') != std::string_view::npos) {
    if (!PieceOf(text, '~', repetition - 1, text)) return {};
  } else if (repetition != 1) {
    return {};
  }
  text = text.substr(0, text.find('^'));
  text = text.substr(0, text.find('&'));
  if (text.empty() || converter.DecodesUnchanged(text, false)) return std::string(text);
  char context[160];
  std::snprintf(context, sizeof context, "Segment:%d;Field%d:Repeat:%d:Component:%dSubComponent:%d", segment + 1,
                static_cast<int>(field), static_cast<int>(repetition), 1, 1);
  return converter.Decode(text, false, context);
}

// The raw message's repetition count of a ZSN segment's field.
size_t RepeatCount(std::string_view fields, size_t field) {
  std::string_view text;
  if (!PieceOf(fields, '|', field - 1, text)) return 0;
  if (text.find('~') != std::string_view::npos) return static_cast<size_t>(std::count(text.begin(), text.end(), '~')) + 1;
  return text.empty() ? 0 : 1;
}

}  // namespace

void ReadConcepts(std::vector<TFoundConcept>& rows) {
  TFTConverter converter("|^~\\&", true, 85);
  for (size_t r = 0; r < rows.size(); ++r) {
    const int32_t segment = static_cast<int32_t>(r) + 1;
    TFoundConcept& row = rows[r];
    // Read as the ZSN segment of its fields reads them (concept id in field
    // 1, descriptions the repetitions of field 5), without a message. A
    // message ends its segment at a line end and its text at a NUL, so only
    // the fields before the first of them are the segment's.
    std::string_view fields = row.fields;
    fields = fields.substr(0, fields.find_first_of(std::string_view("\r\n\0", 3)));
    row.conceptId = FieldValue(fields, 1, 1, segment, converter);
    const size_t descriptions = RepeatCount(fields, 5);
    row.descriptions.clear();
    for (size_t d = 0; d < descriptions; ++d) row.descriptions.push_back(FieldValue(fields, 5, d + 1, segment, converter));
  }
}

void OrderResults(std::vector<TFoundConcept>& rows, const std::string& text) {
  const auto started = std::chrono::steady_clock::now();
  if (rows.size() > 2) {
    std::string key;
    for (char c : text)
      if (c != '*' && c != '?') key += c;
    key = LowerCase(key);
    enum TMark { kPrefix, kExact };
    std::vector<std::pair<size_t, TMark>> marks;
    for (size_t r = 0; r < rows.size(); ++r) {
      bool marked = false;
      for (const std::string& stored : rows[r].descriptions) {
        const bool prefix = stored.size() >= key.size() && LowersTo(stored, key, key.size());
        if (prefix && stored.size() == key.size()) {
          if (marked)
            marks.back().second = kExact;
          else
            marks.emplace_back(r, kExact);
          break;
        }
        if (!marked && prefix) {
          marks.emplace_back(r, kPrefix);
          marked = true;
        }
      }
    }
    // From the last mark back: each marked row moves to the front, a prefix
    // match behind the exact match already moved there. The order is worked
    // out on positions in one pass, then the rows are moved into it once.
    std::list<size_t> front;
    bool seenExact = false;
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
      if (mark->second == kExact) seenExact = true;
      if (mark->second == kExact || !seenExact)
        front.push_front(mark->first);
      else
        front.insert(std::next(front.begin()), mark->first);
    }
    if (!marks.empty()) {
      std::vector<bool> marked(rows.size(), false);
      for (const auto& mark : marks) marked[mark.first] = true;
      std::vector<TFoundConcept> ordered;
      ordered.reserve(rows.size());
      for (size_t r : front) ordered.push_back(std::move(rows[r]));
      for (size_t r = 0; r < rows.size(); ++r)
        if (!marked[r]) ordered.push_back(std::move(rows[r]));
      rows = std::move(ordered);
    }
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  Log()->LogInteger(3, "Sort time",
                    static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

std::string FormatResults(const std::vector<TFoundConcept>& rows, const std::string& format) {
  if (format.empty() || SameText(format, "hl7")) {
    THL7ComboBase message(nullptr);
    message.AddMSH()->GetMessage_Type()->SetMessageType("SNO");
    Ref<IHL7Message> raw = message.GetHL7Decoder()->GetMessageIntf();
    for (const TFoundConcept& row : rows) raw->SetSegmentText(raw->AddSegment("ZSN"), row.fields);
    return message.GetMessageText();
  }
  if (SameText(format, "JSON")) return JSONResults(rows);
  if (SameText(format, "HTML")) return HTMLResults(rows);
  return XMLResults(rows);
}

std::string HTMLStyleText() {
  static const char* const kLines[] = {
      "body { background-color: #FFFFF0; }",
      "p {font-family: sans-serif; font-size: 11px;}",
      "h1 {font-style: normal; font-size: 14px; font-weight: bold; font-family: sans-serif;\tfont-variant: "
      "small-caps;\tcolor: #666;}",
      "h2 {font-style: normal; font-size: 12px; font-weight: bold; font-family: sans-serif;\tfont-variant: "
      "small-caps;\tcolor: #666;}",
      "tr { border-width: 0; font-family: sans-serif;\tfont-size: 10px;}",
      ".abnormal { color: red; }",
      ".normal { color: #fff; }",
      ".odd {background-color: #BBB; color: #000; padding: 4px; text-align: left; border: 1px #fff solid; "
      "font-weight: bold;}",
      ".even {background-color: #CCC; color: #000; padding: 4px; text-align: left; border: 1px #fff solid; "
      "font-weight: bold;}",
      ".oddack {background-color: #BBB; color: #000; padding: 4px; text-align: left; border: 1px #fff solid; "
      "color: #666}",
      ".evenack {background-color: #CCC; color: #000; padding: 4px; text-align: left; border: 1px #fff solid; "
      "color: #666}",
      ".header {background-color: #666; color: #fff; padding: 4px; text-align: left;border-bottom: 2px #fff "
      "solid; font-size: 11px; font-weight: bold;}",
      ".table {text-align: center; font-family: Verdana, Geneva, Arial, Helvetica, sans-serif ;font-weight: "
      "normal;font-size: 10px;color: #fff; background-color: #666; border: 0px; border-collapse: collapse; "
      "border-spacing: 0px;}"};
  TStringList lines;
  for (const char* line : kLines) lines.Add(line);
  return lines.Text();
}

}  // namespace snomedlite
