// The local SNOMED database's search results: the parent list a child-of
// search accepts, the order that puts exact and prefix matches first, and
// the four result formats.
#include <chrono>
#include <iterator>
#include <list>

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
    // prefix match behind the exact match already moved there. The order is
    // worked out on positions, then the segments are exchanged into it, which
    // fires nothing: each insert or delete would refresh the translator's
    // whole segment list.
    std::list<int32_t> front;
    bool seenExact = false;
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
      if (mark->second == kExact) seenExact = true;
      if (mark->second == kExact || !seenExact)
        front.push_front(mark->first);
      else
        front.insert(std::next(front.begin()), mark->first);
    }
    if (!marks.empty()) {
      Ref<IHL7MessageEx> segments = As<IHL7MessageEx>(raw);
      std::vector<int32_t> order{0};  // MSH stays first
      order.reserve(static_cast<size_t>(count));
      order.insert(order.end(), front.begin(), front.end());
      std::vector<bool> marked(static_cast<size_t>(count), false);
      for (const auto& mark : marks) marked[static_cast<size_t>(mark.first)] = true;
      for (int32_t s = 1; s < count; ++s)
        if (!marked[static_cast<size_t>(s)]) order.push_back(s);
      // held[p]: the segment now at p; place[s]: where segment s now is.
      std::vector<int32_t> held(static_cast<size_t>(count)), place(static_cast<size_t>(count));
      for (int32_t s = 0; s < count; ++s) held[static_cast<size_t>(s)] = place[static_cast<size_t>(s)] = s;
      for (int32_t at = 1; at < count; ++at) {
        const int32_t wanted = order[static_cast<size_t>(at)];
        const int32_t from = place[static_cast<size_t>(wanted)];
        if (from == at) continue;
        segments->ExchangeSegments(at, from);
        const int32_t displaced = held[static_cast<size_t>(at)];
        held[static_cast<size_t>(from)] = displaced;
        place[static_cast<size_t>(displaced)] = from;
        held[static_cast<size_t>(at)] = wanted;
        place[static_cast<size_t>(wanted)] = at;
      }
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
