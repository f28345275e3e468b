/*
 * Turns a search text into a pattern, has a processor run it and parses the XML it answers; the
 * row accessors then read that document on demand. Search empties the document and the cached
 * title before it does anything else, so a refused or failed search leaves none of the old rows.
 * The filters are read when a search runs, so changing one does not touch the present rows until
 * Refresh or a different text.
 */
#include "terminology/local_db/snomedliteresultset.h"

#include <charconv>

#include "framework/xml/xmldoc.h"
#include "hl7/core/defaultvalues.h"
#include "terminology/local_db/snomedlite.h"

TSnomedLiteResultSet::TSnomedLiteResultSet() : document_(std::make_unique<TXMLDoc>("ResultSet")) {}

TSnomedLiteResultSet::~TSnomedLiteResultSet() = default;

std::string TSnomedLiteResultSet::SearchPattern(const std::string& text) {
  // "heart" (5 characters) is passed on as it stands, "asthma" (6) becomes "asthma*", and the
  // short "a b" becomes "a b*" because of its blank.
  return text.find(' ') != std::string::npos || text.size() > 5 ? text + "*" : text;
}

void TSnomedLiteResultSet::Search(bool forced) {
  document_->Clear();
  // A new answer: the cached width text was the old one's.
  longestTitle_.clear();
  if (!forced && searchText_.size() <= 1) return;
  const std::string pattern = SearchPattern(searchText_);
  Ref<ISnomedLiteManager> manager;
  GetSnomedLiteManager(manager);
  Ref<ISnomedLiteProcessor> processor;
  manager->CreateProcessor(processor);
  std::string text;
  // Child-of codes win over the top-level concept, which is not consulted when they are set.
  if (!childOfCodes_.empty()) {
    text = processor->ChildOfSearch(pattern, childOfCodes_, "xml");
  } else {
    const std::string id = TopLevelConceptToId(topLevelConcept_);
    int64_t topLevel = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), topLevel);
    // The id counts only if the whole text is a number in range: an empty text, or "12x" where
    // parsing stops at the x, gives 0.
    if (error != std::errc() || end != id.data() + id.size()) topLevel = 0;
    text = processor->SimpleSearch(pattern, "xml", topLevel);
  }
  LoadResults(text);
}

void TSnomedLiteResultSet::LoadResults(const std::string& text) {
  longestTitle_.clear();
  document_->LoadFromString(text);
}

void TSnomedLiteResultSet::SetSearchText(const std::string& text) {
  if (text == searchText_) return;
  searchText_ = text;
  Search(false);
}

int32_t TSnomedLiteResultSet::GetCount() {
  const TXMLNode* root = document_->Root();
  return root ? root->Children().ElementCount() : 0;
}

TXMLNode* TSnomedLiteResultSet::Row(int32_t index) {
  const TXMLNode* root = document_->Root();
  if (!root || index < 0 || index >= root->Children().ElementCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return root->Children().GetElement(index);
}

std::string TSnomedLiteResultSet::RowText(int32_t index, const char* element, const char* missing) {
  const TXMLNode* node = Row(index)->FindChild(element);
  // The substitute stands for a missing element; one that is present but empty gives its own text.
  return node ? node->GetText() : missing;
}

std::string TSnomedLiteResultSet::GetConceptID(int32_t index) { return RowText(index, "ConceptID", "-1"); }

std::string TSnomedLiteResultSet::GetTitle(int32_t index) { return RowText(index, "Title", "error!"); }

Ref<IHL7CE> TSnomedLiteResultSet::GetCodedValue(int32_t index) {
  return Ref<IHL7CE>(new TDefaultCE(GetConceptID(index), GetTitle(index), "SNOMED-CT"));
}

std::string TSnomedLiteResultSet::GetLongestTitle() {
  if (!longestTitle_.empty()) return longestTitle_;
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    std::string title = GetTitle(i);
    if (title.size() > longestTitle_.size()) longestTitle_ = std::move(title);
  }
  return longestTitle_;
}
