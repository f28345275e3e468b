// The local SNOMED database's search results: the parent list a child-of
// search accepts, the order that puts exact and prefix matches first, and
// the four result formats.
#include <chrono>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/json/json.h"
#include "framework/xml/xmldoc.h"
#include "hl7/core/hl7translator.h"
#include "hl7/typed/gen/system-segments.h"
#include "platform/sysutils.h"
#include "terminology/local_db/nativehtml.h"
#include "terminology/local_db/snomedlite.h"

namespace snomedlite {

namespace {

Ref<IebLog> Log() { return GetFramework()->GetLog(); }

struct TResult {
  std::string conceptId;
  std::string title;
};

std::vector<TResult> Results(THL7MsgTranslator& translator) {
  std::vector<TResult> results;
  for (int32_t s = 1; s < translator.GetSegmentCount(); ++s) {
    Ref<IZSN> zsn = Supports<IZSN>(translator.GetSegment(s));
    if (!zsn) continue;
    results.push_back({zsn->GetConceptID(), zsn->GetDescriptions_Count() > 0 ? zsn->GetDescriptions(0) : ""});
  }
  return results;
}

std::string JSONResults(const std::vector<TResult>& results) {
  TJSONEncoder encoder;
  encoder.BeginObject();
  encoder.WriteInteger("totalResultsAvailable", static_cast<int64_t>(results.size()));
  encoder.WriteName("results");
  {
    TJSONEncoder list(&encoder);
    list.BeginArray();
    TJSONEncoder item(&list);
    for (const TResult& r : results) {
      list.BeginElement();
      item.BeginObject();
      item.WriteString("title", r.title);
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

std::string HTMLResults(const std::vector<TResult>& results) {
  TNativeHTML page;
  page.SetStyleText(HTMLStyleText());
  TXMLNode* table = page.Body()->AddChild("table");
  TXMLNode* header = table->AddChild("tr");
  header->AddChild("th")->SetText("Concept ID");
  header->AddChild("th")->SetText("Preferred term");
  for (const TResult& r : results) {
    TXMLNode* row = table->AddChild("tr");
    row->AddChild("td")->SetText(r.conceptId);
    row->AddChild("td")->SetText(r.title);
  }
  std::string text = page.GetHTMLText();
  Log()->Log(3, "html result", text);
  return text;
}

std::string XMLResults(const std::vector<TResult>& results) {
  TXMLDoc doc;
  TXMLNode* root = doc.GetRoot();
  root->SetName("ResultSet");
  root->AddIntAttribute("totalResultsAvailable", static_cast<int32_t>(results.size()));
  for (const TResult& r : results) {
    TXMLNode* result = root->AddChild("Result");
    result->AddChild("Title")->SetText(r.title);
    result->AddChild("ConceptID")->SetText(r.conceptId);
    result->AddChild("MimeType")->SetText("text/html");
  }
  return doc.AsXML();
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

void OrderResults(THL7MsgTranslator& translator, const std::string& text) {
  const auto started = std::chrono::steady_clock::now();
  Ref<IHL7Message> raw = translator.GetMessageIntf();
  if (raw && raw->GetSegmentCount() > 3) {
    std::string key;
    for (char c : text)
      if (c != '*' && c != '?') key += c;
    key = LowerCase(key);
    enum TMark { kPrefix, kExact };
    std::vector<std::pair<int32_t, TMark>> marks;
    const int32_t count = raw->GetSegmentCount();
    for (int32_t s = 1; s < count; ++s) {
      Ref<IZSN> zsn = Supports<IZSN>(translator.GetSegment(s));
      if (!zsn) continue;
      bool marked = false;
      const int32_t descriptions = zsn->GetDescriptions_Count();
      for (int32_t d = 0; d < descriptions; ++d) {
        const std::string description = LowerCase(zsn->GetDescriptions(d));
        if (description == key) {
          if (marked)
            marks.back().second = kExact;
          else
            marks.emplace_back(s, kExact);
          break;
        }
        if (!marked && description.compare(0, key.size(), key) == 0) {
          marks.emplace_back(s, kPrefix);
          marked = true;
        }
      }
    }
    // From the last mark back: each marked segment moves to the front, a
    // prefix match behind the exact match already moved there.
    int32_t moved = 1;
    bool seenExact = false;
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
      int32_t target = 1;
      if (mark->second == kExact)
        seenExact = true;
      else
        target = seenExact ? 2 : 1;
      raw->InsertSegment(target, "ZSN");
      raw->SetSegmentText(target, raw->GetSegmentText(mark->first + moved));
      raw->DeleteSegment(mark->first + moved);
      ++moved;
    }
    if (!marks.empty()) translator.Refresh();
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  Log()->LogInteger(3, "Sort time",
                    static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

std::string FormatResults(THL7MsgTranslator& translator, const std::string& messageText, const std::string& format) {
  if (format.empty() || SameText(format, "hl7")) return messageText;
  const std::vector<TResult> results = Results(translator);
  if (SameText(format, "JSON")) return JSONResults(results);
  if (SameText(format, "HTML")) return HTMLResults(results);
  return XMLResults(results);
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
