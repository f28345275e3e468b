/*
 * Turns query-box text into calls on a concept search. Callers share one reader, but its
 * ParseQuery only takes the parser guard and hands the text to a new reader. That reader gives
 * itself to the parser as the statement stack, collects kind, operands and negation, and
 * ApplyStatement turns them into one call on the query.
 */
#include "terminology/query_box/termparser.h"

#include <atomic>
#include <cassert>
#include <mutex>

#include "archetypes/guard/parserguard.h"
#include "framework/core/creationlock.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "terminology/query_box/termyacc.h"
#include "terminology/snomed/smtypes.h"

// A log that cannot be written does not fail the parse.
void TTermParser::Finished() { LogToFramework(3, "Finished", ""); }

// Digits pass through unchanged, so "404684003" stays as it is, while "tlClinicalFinding" is
// looked up by name. An unknown attribute name gives an empty id, an unknown concept name throws.
std::string TTerminologyReader::ConceptIdOf(int n, bool relationship) {
  if (operands_.Count() < n) throw Exception("Invalid Concept ID");
  const std::string text = operands_[n - 1];
  if (IsAllDigits(text)) return text;
  if (relationship) {
    TsmRelationShip member;
    return RelationshipFromMemberName(text, member) ? RelationshipToConceptId(member) : "";
  }
  // An expression-style id ("...-C...") is passed on as written.
  if (text.find("-C") != std::string::npos) return text;
  // tlNull names no concept: an empty id would ask for nothing.
  TsmTopLevelConcept member;
  if (!TopLevelConceptFromMemberName(text, member) || member == tlNull)
    throw ESNOMEDException("Unknown Top Level Concept");
  return TopLevelConceptToId(member);
}

void TTerminologyReader::ApplyStatement() {
  assert(currentQuery_ && "statements are applied only while a parse runs");
  switch (kind_) {
    case tkHasRelation: {
      const std::string attribute = ConceptIdOf(1, true);
      currentQuery_->AddQualifier(!negated_, attribute, ConceptIdOf(2, false));
      break;
    }
    case tkChildOf: currentQuery_->AddChildOf(ConceptIdOf(1, false), negated_); break;
    case tkTopLevelConcept: currentQuery_->SetRootConcept(ConceptIdOf(1, false)); break;
    case tkSearchPhrase: currentQuery_->SetSearchText(searchPhrase_); break;
    case tkStructured: currentQuery_->SetWithoutBulkText(true); break;
    default: break;  // read, but nothing the concept search can ask
  }
  // Operands are counted from the start of the list, so a leftover one would be read as the next
  // statement's first.
  operands_.Clear();
  negated_ = false;
  kind_ = tkNone;
  statementFlag_ = false;
}

void TTerminologyReader::Run(const std::string& text, ISMQuery* query) {
  currentQuery_ = query;
  try {
    TTermParser parser(text, *this);
    parser.Parse();
  } catch (...) {
    // The pointer is borrowed from the caller, so it is dropped on both ways out.
    currentQuery_ = nullptr;
    throw;
  }
  currentQuery_ = nullptr;
}

void TTerminologyReader::ParseQuery(const std::string& text, Ref<ISMQuery>& query) {
  query = Ref<ISMQuery>(new TsmQuery);
  Ref<IParserGuard> guard = GetParserGuard();
  // Outside the try: a refused Enter must not be answered by a Leave.
  guard->Enter();
  try {
    Ref<TTerminologyReader> own(new TTerminologyReader);
    own->Run(text, query.get());
  } catch (...) {
    guard->Leave();
    throw;
  }
  guard->Leave();
}

namespace {
constinit TebCreationLock gReaderLock;
// Holds one reference for the life of the process.
std::atomic<ITerminologyReader*> gReader{nullptr};
}  // namespace

void GetTerminologyReader(Ref<ITerminologyReader>& reader) {
  if (!gReader.load(std::memory_order_acquire)) {
    std::lock_guard<TebCreationLock> hold(gReaderLock);
    // Another thread may have made the reader while this one waited for the lock.
    if (!gReader.load(std::memory_order_relaxed)) {
      Ref<ITerminologyReader> made(new TTerminologyReader);
      // Taken before the pointer is published, since made gives up its own reference at the end of
      // the block.
      made->_AddRef();
      gReader.store(made.get(), std::memory_order_release);
    }
  }
  reader = Ref<ITerminologyReader>(gReader.load(std::memory_order_acquire));
}
