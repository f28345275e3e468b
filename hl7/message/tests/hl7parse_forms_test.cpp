// The trees, encodings and errors the parse gives for the fuzz corpora of
// the HL7 readers and for generated texts full of separators, line ends and
// header variants, against a digest of each recorded from the parse before
// it was rewritten for speed (hl7parse_forms.txt). The same for the split of
// a segment's text and of a sub-list's. With ZUDAZ_RECORD_PARSE_FORMS=PATH
// the digests are written to PATH instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/core/strutils.h"
#include "hl7/message/hl7message.h"

namespace {

namespace fs = std::filesystem;

// Each list: delimiter, current item, then its items, each a text and its
// sub-list. Parsed trees are a few levels deep; the walk keeps its own stack.
void DumpList(const THL7List& top, std::string& out) {
  std::vector<std::pair<const THL7List*, int32_t>> stack{{&top, -1}};
  while (!stack.empty()) {
    auto& [list, next] = stack.back();
    if (next < 0) {
      out += "[" + list->Delimiter() + " " + std::to_string(list->ItemIndex()) + " " + std::to_string(list->Count());
      next = 0;
    }
    if (next == list->Count()) {
      out += "]";
      stack.pop_back();
      continue;
    }
    const int32_t i = next++;
    out += " <" + std::string(list->Text(i)) + ">";
    if (const THL7List* sub = list->SubList(i)) stack.push_back({sub, -1});
  }
}

std::string Dump(THL7_Message& m) {
  std::string out;
  for (int32_t i = 0; i < m.GetSegmentCount(); ++i) {
    out += m.GetSegmentName(i) + ":";
    if (const THL7List* fields = m.GetSegmentFields(i)) DumpList(*fields, out);
    out += "\n";
  }
  return out + m.GetHL7MessageString();
}

// What one text gives: the tree and encoding of its parse, or the error;
// then the same after each segment is given its text again and each field's
// sub-list its own encoding.
std::string Form(const std::string& text, bool readDelimitors) {
  Ref<THL7_Message> m(new THL7_Message);
  m->SetReadDelimitors(readDelimitors);
  try {
    m->SetHL7MessageString(text);
  } catch (const std::exception& e) {
    return std::string("raised ") + typeid(e).name() + ": " + e.what() + "\n" + std::to_string(m->GetSegmentCount());
  }
  std::string out = Dump(*m);
  for (int32_t i = 0; i < m->GetSegmentCount(); ++i) {
    try {
      m->SetSegmentText(i, m->GetSegmentText(i));
      THL7List* fields = m->GetSegmentFields(i);
      for (int32_t f = 0; fields && f < fields->Count(); ++f)
        if (THL7List* sub = fields->SubList(f)) sub->SetHL7MessageString(sub->GetHL7MessageString());
    } catch (const std::exception& e) {
      out += std::string("\nraised ") + typeid(e).name() + ": " + e.what();
    }
  }
  return out + "\n" + Dump(*m);
}

uint64_t Digest(const std::string& s) {
  uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Texts of the characters that steer the parse, with header segments of
// the usual delimiters, of others, and of repeated ones.
std::vector<std::string> Generated() {
  std::mt19937 random(173);
  const auto pick = [&random](std::string_view from) { return from[random() % from.size()]; };
  std::vector<std::string> texts;
  for (int n = 0; n < 3000; ++n) {
    std::string t;
    const int lines = 1 + static_cast<int>(random() % 6);
    for (int l = 0; l < lines; ++l) {
      switch (random() % 5) {
        case 0: t += "MSH|^~\\&"; break;
        case 1: t += l == 0 ? "MSH" : pick("MFB") == 'B' ? "BHS" : "FHS"; break;
        case 2:
          t += "MSH";
          for (int k = 0; k < 5; ++k) t += pick("!#$%&|^~\\");
          break;
        default:
          // One call a statement: the texts must not hang on the order operands are evaluated in.
          t += pick("POZN");
          t += pick("IBZT");
          t += pick("DX1");
          break;
      }
      const bool longLine = random() % 4 == 0;
      const int length = static_cast<int>(random() % (longLine ? 200 : 30));
      for (int k = 0; k < length; ++k) t += pick("|||^^^~~&&\\!#$%abcdefghijklmnopqrstuvwxyz0123 ");
      t += pick("\r\r\r\n ");
      if (random() % 8 == 0) t += "\n";
    }
    texts.push_back(std::move(t));
  }
  return texts;
}

// Name and text of every case: the corpus files, whole and without the
// first byte (the hl7_message harness's mode), and the generated texts.
std::vector<std::pair<std::string, std::string>> Cases() {
  std::vector<std::pair<std::string, std::string>> cases;
  const fs::path corpora = fs::path(ZUDAZ_SOURCE_ROOT) / "fuzz/corpus";
  std::vector<fs::path> files;
  for (const auto& dir : fs::directory_iterator(corpora))
    if (dir.path().filename().string().rfind("hl7_", 0) == 0)
      for (const auto& file : fs::directory_iterator(dir.path())) files.push_back(file.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string text = LoadFileToString(file.string());
    const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
    cases.emplace_back(name, text);
    if (!text.empty()) cases.emplace_back(name + "+1", text.substr(1));
  }
  const std::vector<std::string> generated = Generated();
  for (size_t i = 0; i < generated.size(); ++i) cases.emplace_back("generated" + std::to_string(i), generated[i]);
  return cases;
}

std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

TEST(HL7ParseForms, TreesEncodingsAndErrorsAreThoseRecorded) {
  std::map<std::string, std::string> now;
  for (const auto& [name, text] : Cases())
    for (const bool readDelimitors : {false, true})
      now[name + (readDelimitors ? " delimiters" : "")] = Hex(Digest(Form(text, readDelimitors)));
  if (const char* record = std::getenv("ZUDAZ_RECORD_PARSE_FORMS")) {
    std::ofstream out(record);
    for (const auto& [name, digest] : now) out << name << " " << digest << "\n";
    GTEST_SKIP() << "recorded " << now.size() << " forms in " << record;
  }
  std::ifstream in(fs::path(ZUDAZ_SOURCE_ROOT) / "hl7/message/tests/hl7parse_forms.txt");
  ASSERT_TRUE(in) << "no recorded forms";
  std::map<std::string, std::string> recorded;
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.rfind(' ');
    if (space != std::string::npos) recorded[line.substr(0, space)] = line.substr(space + 1);
  }
  size_t generated = 0;
  for (const auto& [name, digest] : now) {
    const auto r = recorded.find(name);
    if (r == recorded.end()) continue;  // a corpus file added since
    generated += name.rfind("generated", 0) == 0;
    EXPECT_EQ(digest, r->second) << name;
  }
  EXPECT_EQ(generated, 6000u) << "the generated texts are not those recorded";
}

}  // namespace
