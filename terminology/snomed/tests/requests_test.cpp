// MFQ^M03 requests against the scripted terminology server on 127.0.0.1:
// what each kind sends, how replies are checked and read, and the reply
// file cache under them (repeats from disk, the release check, the folder
// choice and its refusals).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/core/checksums.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "framework/net/tests/tsl_test_server.h"
#include "hl7/processing/connection.h"
#include "platform/drives.h"
#include "platform/streams.h"
#include "terminology/snomed/mfqsnomed.h"
#include "terminology/snomed/smfilecache.h"
#include "terminology/snomed/smtypes.h"
#include "terminology/snomed/tests/fixture.h"
#include "terminology/tests/terminology_server.h"

namespace {

namespace fs = std::filesystem;
using snomedtest::ConceptRow;
using snomedtest::Raised;
using snomedtest::Record;
using snomedtest::Recorded;
using snomedtest::Server;
using termtest::Field;
using termtest::TTerminologyServer;
using termtest::WithCheckDigit;

using SnomedRequests = snomedtest::TerminologyTest;

// Runs each kind of request once through the same builder and compares the QRD fields the server
// received with the row's expected values.
TEST_F(SnomedRequests, EachKindSendsItsQRD) {
  struct Row {
    const char* name;
    std::function<void(TMFQSnomed&, const std::string& id)> call;
    // QRD-4, QRD-7, QRD-9, QRD-10, QRD-11, QRD-12 as sent ("$" stands for the id)
    std::vector<std::string> qrd;
  };
  // The capital letter is deliberate: the rows expect word in lower case, so the conversion is
  // checked along with the field's position.
  auto search = [](const std::string& id) {
    Ref<TsmQuery> q(new TsmQuery);
    q->SetSearchText("Word " + id);
    return q;
  };
  // The first entry of each expected list is also the kind by which the request is found on the
  // server. An empty string means the field must be empty, which shows that nothing stayed behind
  // from the row before.
  const std::vector<Row> rows = {
      {"loinc", [](TMFQSnomed& m, const std::string& id) { m.LoincToSnomed(id, "DEFAULT"); },
       {"LOINC_TO_SNOMED", "", "$^^LOINC", "", "", ""}},
      {"tree", [](TMFQSnomed& m, const std::string& id) { m.BuildTreeForConcept(id, true, "DEFAULT"); },
       {"BUILD_TREE_FOR_CONCEPT", "", "$", "", "True", ""}},
      {"search", [&](TMFQSnomed& m, const std::string& id) { m.ConceptSearch(search(id).get(), "DEFAULT"); },
       {"CONCEPT_SEARCH", "500", "word $", "^ROOT", "WANT_PRIMITIVE=True~WANT_OUTDATED=False", "T"}},
      {"icd children", [](TMFQSnomed& m, const std::string& id) { m.ICD10Children(id); },
       {"ICD10_CHILDREN", "", "$", "", "", ""}},
      {"icd procedure children", [](TMFQSnomed& m, const std::string& id) { m.ICD10ProcedureChildren(id); },
       {"ICD10_PROCEDURE_CHILDREN", "", "$", "", "", ""}},
      {"icd search", [&](TMFQSnomed& m, const std::string& id) { m.ICD10Search(20, search(id).get()); },
       {"ICD10_SEARCH", "20", "word $", "^ROOT", "WANT_PRIMITIVE=True~WANT_OUTDATED=False", "T"}},
      {"icd top level", [](TMFQSnomed& m, const std::string&) { m.ICD10TopLevel(); },
       {"ICD10_TOP_LEVEL", "", "", "", "", ""}},
      {"icd procedure top level", [](TMFQSnomed& m, const std::string&) { m.ICD10ProcedureTopLevel(); },
       {"ICD10_PROCEDURE_TOP_LEVEL", "", "", "", "", ""}},
      {"relationship",
       [](TMFQSnomed& m, const std::string& id) { m.RelationshipType(id, "116680003", "DEFAULT", nullptr); },
       {"RELATIONSHIP_TYPE", "", "$", "116680003", "", ""}},
      {"canonical", [](TMFQSnomed& m, const std::string& id) { m.CanonicalForm(id, false, "DEFAULT"); },
       {"SNOMED_CANONICAL_FORM", "", "$", "", "False", ""}},
      {"icd map", [](TMFQSnomed& m, const std::string& id) { m.SnomedToICD10(id); },
       {"SNOMED-ICD10", "", "$", "", "", ""}},
      {"words",
       [](TMFQSnomed& m, const std::string& id) {
         TStringList list;
         m.WordEquivalents(id, list);
       },
       {"WORD_EQUIVALENTS", "", "$", "", "", ""}},
      {"children", [](TMFQSnomed& m, const std::string& id) { m.Children(id, "DEFAULT"); },
       {"CHILDREN", "", "$", "", "", ""}},
      {"attributes",
       [](TMFQSnomed& m, const std::string& id) {
         Ref<TsmAttributeQuery> q(new TsmAttributeQuery);
         q->SetConceptId(id);
         q->GetAttributes().Add("363698007");
         q->SetRecursive(true);
         m.FindAttributes(q.get(), "DEFAULT");
       },
       {"FIND_ATTRIBUTES", "", "$", "", "363698007", "RECURSIVE"}},
      {"parents", [](TMFQSnomed& m, const std::string& id) { m.ImmediateParents(id, "DEFAULT"); },
       {"IMMEDIATE_PARENTS", "", "$", "", "", ""}},
      {"by id",
       [](TMFQSnomed& m, const std::string& id) {
         Ref<IRDT> row;
         m.ConceptById(id, 1, row, "DEFAULT");
       },
       {"CONCEPT_BY_ID", "", "$^^SNOMED_ID", "", "", ""}},
      {"by CTV3 id",
       [](TMFQSnomed& m, const std::string& id) {
         Ref<IRDT> row;
         m.ConceptById(id, 2, row, "DEFAULT");
       },
       {"CONCEPT_BY_ID", "", "$^^CTV3_ID", "", "", ""}},
      {"parent ids",
       [](TMFQSnomed& m, const std::string& id) {
         TStringList list;
         m.ParentIds(id, list, "DEFAULT");
       },
       {"PARENT_IDS", "", "$", "", "", ""}},
      {"version", [](TMFQSnomed& m, const std::string&) { m.GetVersion("DEFAULT"); },
       {"VERSIONID", "", "", "", "", ""}},
      {"synonyms", [](TMFQSnomed& m, const std::string& id) { m.SynonymOf(id, "DEFAULT"); },
       {"SYNONYM_OF", "", "$", "", "", ""}},
      {"specific synonyms",
       [](TMFQSnomed& m, const std::string& id) {
         TStringList kinds;
         kinds.Add("4");
         kinds.Add("900000000000013009");
         m.SynonymOfSpecific(id, kinds, "DEFAULT");
       },
       {"SYNONYM_OF_SPECIFIC", "", "$", "", "4~900000000000013009", ""}},
  };
  const size_t fields[] = {4, 7, 9, 10, 11, 12};
  TMFQSnomed mfq(nullptr);  // one builder for all: every request starts afresh
  for (const Row& row : rows) {
    // A new id gives the request a key with no stored reply, so it really travels to the server
    // instead of being answered from a file.
    const std::string id = NewId();
    // Without this, the lookup by kind below could find a request sent by an earlier row, as some
    // rows share a kind.
    Server().ClearRequests();
    row.call(mfq, id);
    const std::string request = Server().Last(row.qrd[0]);
    ASSERT_FALSE(request.empty()) << row.name;
    EXPECT_EQ(Field(request, "MSH", 9), "MFQ^M03") << row.name;
    // Two segment ends mean that the message consists of the MSH and the QRD and nothing else.
    EXPECT_EQ(std::count(request.begin(), request.end(), '\r'), 2) << row.name << ": " << request;
    for (size_t i = 0; i < 6; ++i) {
      std::string expected = row.qrd[i];
      // Puts the id in place of the first dollar sign, so word $ becomes the word followed by this
      // row's id. Texts without the sign are compared as they stand.
      if (const size_t at = expected.find('$'); at != std::string::npos) expected.replace(at, 1, id);
      EXPECT_EQ(Field(request, "QRD", fields[i]), expected) << row.name << " QRD-" << fields[i];
    }
  }

  // The top-level request names all 21 hierarchies, the recognised Organism id among them.
  mfq.GetTopLevelConcepts("DEFAULT");
  // The hierarchies travel in one request as repeats of QRD-9, so splitting at the tilde gives one
  // entry for each.
  const std::vector<std::string> subjects = termtest::Split(Field(Server().Last("CONCEPT_BY_ID"), "QRD", 9), '~');
  ASSERT_EQ(subjects.size(), 21u);
  EXPECT_EQ(subjects[0], "105590001^^SNOMEDCT");
  EXPECT_EQ(subjects[6], "257495001^^SNOMEDCT");

  // Words holding separators reach the server as one escaped value.
  Ref<TsmQuery> hostile(new TsmQuery);
  hostile->SetSearchText("a|b^c~d");
  mfq.ConceptSearch(hostile.get(), "DEFAULT");
  EXPECT_EQ(Field(Server().Last("CONCEPT_SEARCH"), "QRD", 9), "a\\F\\b\\S\\c\\R\\d");

  // An unknown scheme is refused before anything is sent.
  const size_t before = Server().Requests().size();
  Ref<IRDT> row;
  // The other calls here use the schemes 0, 1 and 2, so 3 is the first number without a meaning.
  // The equal request count below shows that the refusal comes before sending.
  EXPECT_EQ(Raised([&] { mfq.ConceptById("138875005", 3, row, "DEFAULT"); }),
            std::make_pair(std::string("Exception"), std::string("Unknown Coding Scheme")));
  EXPECT_EQ(Server().Requests().size(), before);
}

// A query may keep the QRD it was written to, or change how its message
// reads: the builder's later requests are built on QRDs of their own, and
// the kept one keeps what it holds.
TEST_F(SnomedRequests, AQRDAQueryKeepsOrChangesIsNotUsedAgain) {
  // Stands for a caller's query that does more with the segment than fill it: it either holds on
  // to it or alters the message it belongs to.
  class TKeepingQuery : public TsmQuery {
   public:
    explicit TKeepingQuery(bool keep) : keep_(keep) {}
    void WriteToQRD(IQRD* qrd) override {
      // The base class fills the segment first, so what is kept is the complete search request.
      TsmQuery::WriteToQRD(qrd);
      // The reference keeps the segment alive after the request is done, which is how the checks
      // can look at it later.
      if (keep_) kept = qrd;
      else Supports<IHL7SegmentAccess>(qrd)->GetMessage()->SetRawValues(true);
    }
    Ref<IQRD> kept;

   private:
    bool keep_;
  };
  TMFQSnomed mfq(nullptr);
  // Both ways of disturbing the segment run against the same builder, so the second round also
  // starts after everything the first one did.
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "changed");
    const std::string id = NewId();
    Ref<TKeepingQuery> query(new TKeepingQuery(keep));
    query->SetSearchText("kept " + id);
    mfq.ConceptSearch(query.get(), "DEFAULT");
    // The ampersand is a separator too and must arrive as \T\. In the changed round this shows
    // that the raw setting did not carry over to the next request.
    mfq.Children(id + "&1", "DEFAULT");  // escaped as a new QRD escapes it
    const std::string request = Server().Last("CHILDREN");
    EXPECT_EQ(Field(request, "QRD", 9), id + "\\T\\1") << request;
    // The search before it filled QRD-7 with its limit and QRD-11 with its options. Empty fields
    // here show that the new request did not inherit them.
    EXPECT_EQ(Field(request, "QRD", 7), "");
    EXPECT_EQ(Field(request, "QRD", 11), "");
    if (keep) {
      ASSERT_TRUE(query->kept);
      // Had the children request been written into the same segment, the kept one would now name
      // CHILDREN and hold the other id.
      EXPECT_EQ(query->kept->GetQuery_ID(), "CONCEPT_SEARCH");
      EXPECT_EQ(query->kept->GetWhat_Subject_Filter(0)->GetIdentifier(), "kept " + id);
    }
    mfq.SynonymOf(id, "DEFAULT");
    EXPECT_EQ(Field(Server().Last("SYNONYM_OF"), "QRD", 9), id);
  }
}

TEST_F(SnomedRequests, ResultsAreReadFromTheRows) {
  TMFQSnomed mfq(nullptr);
  const std::string id = NewId();
  Server().Script("RELATIONSHIP_TYPE", id,
                  {"RDT|a|116680003|0|Is a", "RDT|b|363698007|0|Finding site", "RDT|c|246075003|0|Causative agent"});
  TStringList list;
  list.Add("kept");
  // The relationship names are taken from the fourth column, index 3, and appended, so the entry
  // already in the list stays in front. Names with a blank are quoted only by the comma text.
  mfq.RelationshipType(id, "1", "DEFAULT", &list);
  EXPECT_EQ(list.CommaText(), "kept,\"Is a\",\"Finding site\",\"Causative agent\"");

  Server().Script("PARENT_IDS", id, {"RDT|404684003", "RDT|138875005"});
  list.Clear();
  // Parent ids come from the first column of each row, in the order of the reply.
  mfq.ParentIds(id, list, "DEFAULT");
  EXPECT_EQ(list.CommaText(), "404684003,138875005");

  Server().Script("WORD_EQUIVALENTS", "heart", {"RDT|cardiac", "RDT|cardio"});
  list.Clear();
  // The return value is the number of words read, here one for each of the two rows.
  EXPECT_EQ(mfq.WordEquivalents("heart", list), 2);
  EXPECT_EQ(list.CommaText(), "cardiac,cardio");

  Server().Script("CONCEPT_BY_ID", id, {ConceptRow(id, "Synthetic finding (finding)")});
  Ref<IRDT> row;
  // Exactly one row in the reply is needed for the out parameter to be set.
  mfq.ConceptById(id, 0, row, "DEFAULT");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->GetColumn(1), id);
  EXPECT_EQ(row->GetColumn(3), "Synthetic finding (finding)");
  mfq.Children(id, "DEFAULT");  // the row outlives the next request
  EXPECT_EQ(row->GetColumn(3), "Synthetic finding (finding)");

  const std::string twice = NewId();
  Server().Script("CONCEPT_BY_ID", twice, {ConceptRow(twice, "one"), ConceptRow(twice, "two")});
  // The variable still holds the row of the earlier call. With two rows in the reply it is emptied
  // rather than left at the old value, while the rows themselves stay countable in the builder.
  mfq.ConceptById(twice, 0, row, "DEFAULT");
  EXPECT_FALSE(row);
  EXPECT_EQ(mfq.RowCount(), 2);

  // A version is accepted only when the reply has a single row; two rows or none give UNKNOWN. The
  // answer changes with each script although the request is the same, so version requests are not
  // served from the file cache.
  Server().Script("VERSIONID", "*", {"RDT|20260131", "RDT|20250731"});
  EXPECT_EQ(mfq.GetVersion("DEFAULT"), "UNKNOWN");
  Server().Script("VERSIONID", "*", {"RDT|20250731"});
  EXPECT_EQ(mfq.GetVersion("DEFAULT"), "20250731");
  Server().Script("VERSIONID", "*", {});
  EXPECT_EQ(mfq.GetVersion("DEFAULT"), "UNKNOWN");
  mfq.Clear();
  // After clearing, both row positions are -1 and not 0, since 0 would be a real segment index.
  EXPECT_EQ(mfq.FirstRow(), -1);
  EXPECT_EQ(mfq.LastRow(), -1);
  EXPECT_EQ(mfq.RowCount(), 0);
}

// Feeds whole reply texts to one kind of request. Each row states whether the reply raises, which
// rows can be read, and through the number of requests whether the reply was stored.
TEST_F(SnomedRequests, OnlyAcceptedRepliesAreReadAndStored) {
  const std::string header = TTerminologyServer::Header();
  struct Row {
    const char* name;
    std::string reply;
    std::string error;    // class raised; "" for none
    std::string message;  // its message, when it matters
    // The number of segments from the first RDT to the last one, and the index of the first.
    // Without a readable row they are 0 and -1.
    int32_t rows, first;
  };
  // Indexes count from 0 with the MSH first, so an RDT right after the MSA is at 2. In the batch
  // with fewer segments the RDTs are at 4 and 6, and the MSH between them is counted as well,
  // which gives 3 rows.
  const std::vector<Row> rows = {
      {"AA", header + "MSA|AA|1\rRDT|x|1\rRDT|x|2\r", "", "", 2, 2},
      {"CA", header + "MSA|CA|1||||^accepted, not applied\r", "EHL7FailedMethod", "accepted, not applied", 0, -1},
      {"AE with ERR", header + "MSA|AE|1\rERR|^^^207&Application internal error\r", "EHL7ResponseException", "",
       0, -1},
      {"bare ERR", header + "MSA|AA|1\rERR|^^^100&Segment sequence error\rRDT|x|1\r", "EHL7ResponseException", "",
       0, -1},
      {"AE without ERR", header + "MSA|AE|1||||^no such concept\r", "EHL7FailedMethod", "no such concept", 0, -1},
      {"batch, both accepted", header + "MSA|AA|1\rRDT|x|1\r" + header + "MSA|AA|2\r", "", "", 1, 2},
      // Rows of both messages counted in the whole reply: 2, 3 (MSH), 4 (MSA), 5.
      {"batch, rows in both", header + "MSA|AA|1\rRDT|x|1\r" + header + "MSA|AA|2\rRDT|y|2\r", "", "", 4, 2},
      {"batch, second has fewer segments",
       header + "MSA|AA|1\rNTE|1\rNTE|2\rRDT|x|1\r" + header + "RDT|y|2\r", "", "", 3, 4},
      {"batch, second refused", header + "MSA|AA|1\rRDT|x|1\r" + header + "MSA|AR|2||||^later refused\r",
       "EHL7FailedMethod", "later refused", 0, -1},
      {"no RDT", header + "MSA|AA|1\rNTE|1\r", "", "", 0, -1},
      {"RDT at 2 to 6", header + "MSA|AA|1\rRDT|a\rRDT|b\rRDT|c\rRDT|d\rRDT|e\r", "", "", 5, 2},
  };
  for (const Row& row : rows) {
    const std::string id = NewId();
    Server().ScriptText("CHILDREN", id, row.reply);
    // A builder of its own for each row keeps the rows of an earlier reply out of the counts.
    TMFQSnomed mfq(nullptr);
    const auto [cls, message] = Raised([&] { mfq.Children(id, "DEFAULT"); });
    EXPECT_EQ(cls, row.error) << row.name << ": " << message;
    if (!row.message.empty()) {
      EXPECT_EQ(message, row.message) << row.name;
    }
    // The setting must be off again after the call, also when the check raised halfway through a
    // batch.
    EXPECT_FALSE(mfq.GetHL7Decoder()->GetIndividualMessages()) << row.name;
    if (row.error.empty()) {
      EXPECT_EQ(mfq.RowCount(), row.rows) << row.name;
      EXPECT_EQ(mfq.FirstRow(), row.first) << row.name;
      // Only the batch with rows in both messages counts 4. Row 3 is the RDT of the second
      // message, whereas row 1 is the MSH between them and is refused as no RDT.
      if (row.rows == 4) {
        EXPECT_EQ(mfq.GetRow(3)->GetColumn(0), "y");
        EXPECT_THROW(mfq.GetRow(1), EListError);
      }
      // Five rows starting at 2 end at 6, and GetRow counts from the first RDT, so 0 to 4 reach a
      // to e.
      if (row.rows == 5) {
        EXPECT_EQ(mfq.LastRow(), 6);
        EXPECT_EQ(mfq.GetRow(0)->GetColumn(0), "a");
        EXPECT_EQ(mfq.GetRow(4)->GetColumn(0), "e");
      }
    }
    // A refused reply was not stored: asking again goes to the server.
    Raised([&] { mfq.Children(id, "DEFAULT"); });
    // An accepted reply is asked for once and then read from its file, even when it holds no RDT.
    // A refused one reaches the server both times.
    EXPECT_EQ(Server().Count("CHILDREN", id), row.error.empty() ? 1 : 2) << row.name;
  }

  // With exceptions off the builder does not raise, and still stores nothing unchecked.
  const std::string quiet = NewId();
  Server().ScriptText("CHILDREN", quiet, header + "MSA|AE|1||||^refused\r");
  TMFQSnomed mfq(nullptr);
  // The refusal now shows only as a count of 0, which a caller cannot tell from an accepted reply
  // without rows.
  mfq.SetException_on_Error(false);
  EXPECT_EQ(mfq.Children(quiet, "DEFAULT"), 0);
  EXPECT_EQ(mfq.Children(quiet, "DEFAULT"), 0);
  EXPECT_EQ(Server().Count("CHILDREN", quiet), 2);

  // A server that is down: the transport's error, nothing stored.
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  storage->WriteString(std::string(kServerSectionPrefix) + "DOWN", "HOST", "127.0.0.1");
  // A port nobody listens on makes the connection fail at once, under a server name that only this
  // part uses.
  storage->WriteInteger(std::string(kServerSectionPrefix) + "DOWN", "PORT", tsltest::ClosedPort());
  const std::string down = NewId();
  TMFQSnomed other(nullptr);
  // Only the fact that something is raised is checked, as the class depends on the transport.
  EXPECT_NE(Raised([&] { other.Children(down, "DOWN"); }).first, "");
  std::string text;
  // The key is worked out by hand from the text for a children request, so the check does not rely
  // on the builder that failed.
  EXPECT_FALSE(GetSMFileCache()->Lookup(MD5HexLower(down + "::::FALSE:-1:0:CHILDREN"), text));
}

TEST_F(SnomedRequests, RepeatsAreAnsweredFromTheFileCache) {
  const std::string id = NewId();
  Server().Script("CHILDREN", id, {ConceptRow(id + "1", "first child"), ConceptRow(id + "2", "second child")});
  {
    TMFQSnomed mfq(nullptr);
    // The first call is answered by the server and stored; the second finds the file. Both must
    // give the same rows.
    EXPECT_EQ(mfq.Children(id, "DEFAULT"), 2);
    EXPECT_EQ(mfq.Children(id, "DEFAULT"), 2);
    EXPECT_EQ(mfq.GetRow(1)->GetColumn(3), "second child");
  }
  EXPECT_EQ(Server().Count("CHILDREN", id), 1);
  const std::string folder = SMFileCacheFolder();
  EXPECT_EQ(folder, GetFramework()->GetMainDir() + "cache/snomed/");
  const std::string key = MD5HexLower(id + "::::FALSE:-1:0:CHILDREN");
  ASSERT_TRUE(fs::exists(folder + key + ".smc"));
  // The file holds the reply text from its very first character, with nothing written in front of
  // the MSH.
  EXPECT_EQ(LoadFileToString(folder + key + ".smc").find("MSH|"), 0u);

  // A new cache over the folder (as in the next run) answers as well.
  ReleaseSMFileCache();
  {
    TMFQSnomed mfq(nullptr);
    EXPECT_EQ(mfq.Children(id, "DEFAULT"), 2);
  }
  EXPECT_EQ(Server().Count("CHILDREN", id), 1);

  // A second reply under a key keeps the first; a listed file that vanished is a miss.
  Ref<ISMFileCache> cache = GetSMFileCache();
  // Storing under a key that exists changes nothing, so the first reply stays in force until its
  // file is gone.
  cache->Store(key, "second reply");
  std::string text;
  ASSERT_TRUE(cache->Lookup(key, text));
  EXPECT_NE(text, "second reply");
  fs::remove(folder + key + ".smc");
  // The cache still lists the key, but looks for the file itself. A miss also empties the out
  // parameter, so no text of an earlier lookup is left in it.
  EXPECT_FALSE(cache->Lookup(key, text));
  EXPECT_EQ(text, "");
  // A file placed there during the run is not seen; one there at the start is.
  ReplaceFile(folder + "0123456789abcdef0123456789abcdef.smc", "placed");
  // The list of files is read when the cache is opened and then grows only by what this cache
  // stores.
  EXPECT_FALSE(cache->Lookup("0123456789abcdef0123456789abcdef", text));
  ReleaseSMFileCache();
  // The file name is in lower case and the key here in upper case, so the lookup does not depend
  // on the case of the digits.
  EXPECT_TRUE(GetSMFileCache()->Lookup("0123456789ABCDEF0123456789ABCDEF", text));
  EXPECT_EQ(text, "placed");
}

// A repeat is answered from memory only while its file is unchanged: the
// file another instance cleared or replaced counts, and what a reader does
// with an answer does not reach the next one.
TEST_F(SnomedRequests, KeptRepliesFollowTheirFilesOnDisk) {
  const std::string folder = SMFileCacheFolder();
  Ref<ISMFileCache> cache = GetSMFileCache();
  // Made directly instead of through the shared getter, which would hand out the first cache
  // again.
  Ref<ISMFileCache> other(new TSMFileCache);  // another program instance on the same folder
  const std::string key = MD5HexLower(NewId());
  std::string text;
  cache->Store(key, "first reply");
  ASSERT_TRUE(cache->Lookup(key, text));
  EXPECT_EQ(text, "first reply");
  // The lookup hands out a copy, so the text appended here must not be found by the next lookup.
  text += " changed by its reader";
  ASSERT_TRUE(cache->Lookup(key, text));
  EXPECT_EQ(text, "first reply");

  // Replaced whole by another instance (a new file renamed over it).
  ReplaceFile(folder + key + ".smc", "another instance's reply");
  // The file's content differs from what the cache stored and remembered, so it has to be read
  // again.
  ASSERT_TRUE(cache->Lookup(key, text));
  EXPECT_EQ(text, "another instance's reply");

  // Another instance's clear is a miss here, although the text was kept.
  other->Open(folder);
  other->ClearAll();
  EXPECT_FALSE(fs::exists(folder + key + ".smc"));
  EXPECT_FALSE(cache->Lookup(key, text));
  EXPECT_EQ(text, "");
  // A symbolic link planted in its place is refused, not followed.
  ReplaceFile(folder + "planted.txt", "planted");
  fs::create_symlink(folder + "planted.txt", folder + key + ".smc");
  // The link raises an error and is not treated as a miss, which would send the request to the
  // server again.
  EXPECT_THROW(cache->Lookup(key, text), EFOpenError);
}

// Repeats are copies of one kept parse: what a reader does with its answer
// reaches no other answer, and a replaced file replaces the parse too.
TEST_F(SnomedRequests, RepeatsAreCopiesOfAKeptParseThatFollowsItsFile) {
  const std::string id = NewId();
  Server().Script("CHILDREN", id, {ConceptRow(id + "1", "first child"), ConceptRow(id + "2", "second child")});
  TMFQSnomed mfq(nullptr);
  TMFQSnomed second(nullptr);
  for (int round = 0; round < 3; ++round) {  // sent; parsed from the kept text; copied from the kept parse
    SCOPED_TRACE(round);
    ASSERT_EQ(mfq.Children(id, "DEFAULT"), 2);
    EXPECT_EQ(mfq.GetRow(1)->GetColumn(3), "second child");
    // With the MSH at 0 and the MSA at 1, segment 3 is the second child row. The change is made in
    // the reader's own message.
    mfq.GetHL7Message()->SetSegmentText(3, "RDT|CONCEPT|" + id + "2|0|changed by its reader");
    EXPECT_EQ(mfq.GetRow(1)->GetColumn(3), "changed by its reader");
    // Asks only after the first builder has changed its message, so a shared parse would show the
    // changed name here.
    ASSERT_EQ(second.Children(id, "DEFAULT"), 2);
    EXPECT_EQ(second.GetRow(0)->GetColumn(3), "first child");
    EXPECT_EQ(second.GetRow(1)->GetColumn(3), "second child");
  }
  EXPECT_EQ(Server().Count("CHILDREN", id), 1);

  const std::string file = SMFileCacheFolder() + MD5HexLower(id + "::::FALSE:-1:0:CHILDREN") + ".smc";
  ReplaceFile(file, "MSH|^~\\&|TERMINOLOGY|SERVER|ZUDAZ|HOME|20260101120000||ACK^M03|1|P|2.4\rMSA|AA|1\r" +
                        ConceptRow(id + "3", "third child") + "\r");
  // The same request now finds one row instead of two, so neither the kept text nor the kept parse
  // of the old file was used.
  ASSERT_EQ(mfq.Children(id, "DEFAULT"), 1);
  EXPECT_EQ(mfq.GetRow(0)->GetColumn(3), "third child");
  // This repeat can come from the newly kept parse and must agree with the call that made it.
  ASSERT_EQ(mfq.Children(id, "DEFAULT"), 1);
  EXPECT_EQ(mfq.GetRow(0)->GetColumn(3), "third child");
  // A kept reply that fails its check raises on every repeat.
  ReplaceFile(file, "MSH|^~\\&|TERMINOLOGY|SERVER|ZUDAZ|HOME|20260101120000||ACK^M03|1|P|2.4\rMSA|AE|1|refused\r");
  // The second round meets a reply that has been read before. It must be checked again, or the
  // refusal would pass as an answer without rows.
  for (int round = 0; round < 2; ++round) EXPECT_NE(Raised([&] { mfq.Children(id, "DEFAULT"); }).first, "");
  // Even the refused reply in the file did not lead to a new request: while the file exists, the
  // server is not asked.
  EXPECT_EQ(Server().Count("CHILDREN", id), 1);
}

// Changes the server's script between two calls, so the row count tells whether an answer came
// from the server or from a file.
TEST_F(SnomedRequests, KeysTellApartRequestsWithDifferentAnswers) {
  TMFQSnomed mfq(nullptr);
  Server().Script("CONCEPT_BY_ID", "105590001", {ConceptRow("105590001", "Substance")});
  std::vector<std::string> topLevel;
  for (const auto& entry : TopLevelConceptIds()) topLevel.push_back(ConceptRow(entry.first, "top"));
  Server().Script("CONCEPT_BY_ID", "*", topLevel);
  EXPECT_EQ(mfq.GetTopLevelConcepts("DEFAULT"), 1);  // scripted by its first id
  // The server would now answer with all the top-level rows. Still getting one row means that the
  // reply came from the file.
  Server().Script("CONCEPT_BY_ID", "105590001", topLevel);
  EXPECT_EQ(mfq.GetTopLevelConcepts("DEFAULT"), 1);  // from the file now
  Server().Script("CONCEPT_BY_ID", "105590001", {ConceptRow("105590001", "Substance")});
  Ref<IRDT> row;
  // Both requests start with the same id, but the top-level one appends its other ids to the key.
  // They therefore have separate files, and this call has to reach the server.
  mfq.ConceptById("105590001", 0, row, "DEFAULT");
  ASSERT_TRUE(row);  // its own reply, not the top-level one
  // One request for the top-level list and one for the single concept.
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID", "105590001"), 2);
  mfq.ConceptById("105590001", 2, row, "DEFAULT");  // schemes share the key
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID", "105590001"), 2);

  const std::string id = NewId();
  Server().Script("FIND_ATTRIBUTES", id, {"RDT|x|363698007"});
  Ref<TsmAttributeQuery> attributes(new TsmAttributeQuery);
  attributes->SetConceptId(id);
  mfq.FindAttributes(attributes.get(), "DEFAULT");
  Server().Script("FIND_ATTRIBUTES", id, {"RDT|x|363698007", "RDT|y|116676008"});
  attributes->SetRecursive(true);
  // The recursive flag adds a part to the key, so the second row scripted in between is seen. With
  // a shared key the count would have stayed at 1.
  EXPECT_EQ(mfq.FindAttributes(attributes.get(), "DEFAULT"), 2);  // not the plain reply
  EXPECT_EQ(Server().Count("FIND_ATTRIBUTES", id), 2);

  Ref<TsmQuery> search(new TsmQuery);
  search->SetSearchText("synthetic " + id);
  mfq.ConceptSearch(search.get(), "DEFAULT");
  // The limit is not in the key, so the search with 10 is answered by the reply stored for the
  // search with the default limit.
  search->SetMaxResults(10);
  mfq.ConceptSearch(search.get(), "DEFAULT");
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 1);
}

// Each request's reply is stored under the key of the QRD the server got,
// also for searches whose texts differ only where the QRD escapes them, and
// every repeat finds its own reply again.
TEST_F(SnomedRequests, RepliesAreStoredUnderTheKeysOfTheQRDsSent) {
  TMFQSnomed mfq(nullptr);
  const std::string id = NewId();
  std::vector<std::function<void()>> requests = {
      [&] { mfq.Children(id, "DEFAULT"); },
      [&] { mfq.SynonymOf(id, "DEFAULT"); },
      [&] { mfq.CanonicalForm(id, true, "DEFAULT"); },
      [&] { mfq.CanonicalForm(id, false, "DEFAULT"); },
      [&] { mfq.RelationshipType(id, "116680003", "DEFAULT", nullptr); },
  };
  // The second text spells out the very characters that escaping makes of the first. The keys must
  // be built so that the two do not meet in one file.
  for (const std::string& text : {"x|y " + id, "x\\F\\y " + id, "x^y&z~w " + id}) {
    // The text is captured by value, because the loop variable is gone by the time the request
    // runs.
    requests.push_back([&mfq, text] {
      Ref<TsmQuery> search(new TsmQuery);
      search->SetSearchText(text);
      mfq.ConceptSearch(search.get(), "DEFAULT");
    });
  }
  // All requests run once before any is repeated, so a key shared by two of them would already be
  // taken when the second one looks.
  for (int round = 0; round < 2; ++round)
    for (const auto& request : requests) request();
  size_t sent = 0;
  for (const std::string& request : Server().Requests()) {
    // The key is worked out from the message the server received, independently of the query
    // object that produced it.
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(request);
    Ref<IQRD> qrd = Supports<IQRD>(combo.GetHL7Decoder()->GetSegment(1));
    ASSERT_TRUE(qrd) << request;
    if (qrd->GetQuery_ID() == "VERSIONID") continue;  // the release check
    ++sent;
    EXPECT_TRUE(fs::exists(SMFileCacheFolder() + TsmQuery::QRDKey(qrd.get()) + ".smc")) << request;
  }
  // Five fixed requests and three searches make eight. A larger number would mean that a repeat
  // missed its file, a smaller one that two requests shared a key.
  EXPECT_EQ(sent, requests.size());  // the second round from the files
}

// Plays a restart for each pair of recorded and reported release, then looks at whether the stored
// reply survived and which release is on record afterwards.
TEST_F(SnomedRequests, TheReleaseCheckClearsTheCacheOnANewerRelease) {
  struct Row {
    const char* name;
    std::string recorded;
    std::vector<std::string> serverRows;
    bool cleared;
    std::string recordedAfter;
  };
  // The cache is cleared when the server's release is later than the recorded one, and also when
  // just one of the two is UNKNOWN. A recorded release that is equal or later stays as it is, and
  // so does the cache.
  const std::vector<Row> rows = {
      {"unknown before", "UNKNOWN", {"RDT|20260131"}, true, "20260131"},
      {"older", "20250731", {"RDT|20260131"}, true, "20260131"},
      {"newer", "20270131", {"RDT|20260131"}, false, "20270131"},
      {"equal", "20260131", {"RDT|20260131"}, false, "20260131"},
      {"no version row", "20260131", {}, true, "UNKNOWN"},
      {"both unknown", "UNKNOWN", {}, false, "UNKNOWN"},
  };
  const std::string key = "00000000000000000000000000000001";
  for (const Row& row : rows) {
    ReleaseSMFileCache();
    GetSMFileCache()->Store(key, "reply");
    // Dropping the cache object while its file stays on disk is what makes the next one behave as
    // in a new run.
    ReleaseSMFileCache();  // the next run
    Record(row.recorded);
    Server().Script("VERSIONID", "*", row.serverRows);
    // Removes any version requests from the setup, so that the count below covers the new cache
    // alone.
    Server().ClearRequests();
    Ref<ISMFileCache> cache = GetSMFileCache();
    std::string text;
    EXPECT_EQ(cache->Lookup(key, text), !row.cleared) << row.name;
    EXPECT_EQ(Recorded(), row.recordedAfter) << row.name;
    // The second lookup must not ask for the version again, so the count stays at 1.
    cache->Lookup(key, text);
    EXPECT_EQ(Server().Count("VERSIONID"), 1) << row.name;  // once a run
    // Leaves no reply under the shared key, as the next row's store would otherwise keep the old
    // file.
    cache->ClearAll();
  }

  // A failed check is logged, changes nothing, and is asked again.
  ReleaseSMFileCache();
  GetSMFileCache()->Store(key, "reply");
  ReleaseSMFileCache();
  Record("20250731");
  // Points the default terminology server at a port where nothing answers, so the version request
  // has to fail.
  GetFramework()->GetGlobalStorage()->WriteInteger(std::string(kServerSectionPrefix) + "TERMINOLOGY", "PORT",
                                                   tsltest::ClosedPort());
  // A connection still open from before would let the check succeed in spite of the new port.
  GetConnectionManager()->CloseAllConnections();
  Ref<ISMFileCache> cache = GetSMFileCache();
  std::string text;
  // The recorded release is older than the one scripted last, but without an answer there is no
  // reason to clear, so the stored reply is still found.
  EXPECT_TRUE(cache->Lookup(key, text));
  bool logged = false;
  // Only the start of the entry is compared, since the rest is the transport's own message.
  for (const std::string& entry : fakes::Journal())
    logged = logged || entry.rfind("LogException TSMFileCache.CheckSnomedVersion: ", 0) == 0;
  EXPECT_TRUE(logged);
  Server().UseAsDefault();
  GetConnectionManager()->CloseAllConnections();
  Server().Script("VERSIONID", "*", {"RDT|20260131"});
  Server().ClearRequests();
  // It is the same cache object as in the failed attempt. The check runs again, finds the newer
  // release and clears the reply, so this lookup misses.
  EXPECT_FALSE(cache->Lookup(key, text));
  EXPECT_EQ(Server().Count("VERSIONID"), 1);
  EXPECT_EQ(Recorded(), "20260131");
}

// Sets an environment variable for the life of the object and puts the former state back at the
// end, also when a failed assertion leaves the test early. The name is kept as a pointer and must
// outlive the object.
class TEnvironment {
 public:
  TEnvironment(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv can overwrite it. The flag tells a variable that was
    // set but empty from one that did not exist.
    if (const char* old = getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  // A variable that was not set before is removed again, because an empty value is not the same as
  // none.
  ~TEnvironment() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST_F(SnomedRequests, ARemovableDataDirectoryKeepsTheCacheInThisUsersTemporaryFolder) {
  const std::string main = GetFramework()->GetMainDir();
  const std::string temp = main + "systemp/";
  fs::remove_all(temp);
  fs::create_directories(temp);
  // Removed first, so that its existence further down proves that the folder choice created it.
  fs::remove_all(main + "Temp");
  TEnvironment tempVariable("TEMP", temp);
  // The data directory and everything in it is on the stick.
  SetRemovablePathProvider([main](const std::string& path) { return path.rfind(main, 0) == 0 && path.find("systemp") == std::string::npos; });
  // The folder name carries the user's number, which keeps the users of one temporary folder
  // apart.
  const std::string user = temp + "zudaz-" + std::to_string(getuid()) + "/";
  EXPECT_EQ(SMFileCacheFolder(), user + "cache/snomed/");
  // The data's own Temp folder is tried first and created on the way, although it is then passed
  // over as removable too.
  EXPECT_TRUE(fs::is_directory(main + "Temp"));
  // The folder is open to its owner and nobody else, which corresponds to mode 0700.
  EXPECT_EQ(fs::status(user).permissions() & fs::perms::all, fs::perms::owner_all);

  const std::string id = NewId();
  Server().Script("CHILDREN", id, {ConceptRow(id + "1", "child")});
  TMFQSnomed mfq(nullptr);
  mfq.Children(id, "DEFAULT");
  EXPECT_EQ(mfq.Children(id, "DEFAULT"), 1);
  EXPECT_EQ(Server().Count("CHILDREN", id), 1);
  // Exactly one file shows that the reply was stored in this folder and not beside the data.
  EXPECT_EQ(std::distance(fs::directory_iterator(user + "cache/snomed/"), fs::directory_iterator()), 1);
  // The cache keeps the folder it was opened on, so it has to go before the paths are declared
  // differently.
  ReleaseSMFileCache();

  // The data's Temp folder when it is not removable itself.
  SetRemovablePathProvider([main](const std::string& path) { return path == main; });
  // Now just the data directory itself counts as removable, so its Temp folder passes and the
  // system's one is not needed.
  EXPECT_EQ(SMFileCacheFolder(), main + "Temp/cache/snomed/");
  // An empty function takes the override away, and the cache returns to its usual place in the
  // data directory.
  SetRemovablePathProvider({});
  EXPECT_EQ(SMFileCacheFolder(), main + "cache/snomed/");
  fs::remove_all(temp);
}

TEST_F(SnomedRequests, UnsafeTemporaryFoldersAreRefused) {
  const std::string base = GetFramework()->GetMainDir() + "shared/";
  // Written without a slash at the end, so that a link or a plain file can be put under this very
  // name.
  const std::string user = base + "zudaz-" + std::to_string(getuid());
  struct Row {
    const char* name;
    std::function<bool()> make;  // false: the case cannot be made by this user
    const char* error;           // "" when accepted
  };
  // Apart from the accepted first row, each case has a single thing wrong with the folder, so the
  // expected words in the message name the rule that refused it.
  const std::vector<Row> rows = {
      {"made here", [] { return true; }, ""},
      {"symbolic link",
       [&] {
         fs::create_directories(base + "elsewhere");
         // The link's target is private to this user, so the refusal can only be due to the link.
         chmod((base + "elsewhere").c_str(), 0700);
         fs::create_directory_symlink(base + "elsewhere", user);
         return true;
       },
       "not a folder"},
      {"open to others",
       [&] {
         fs::create_directories(user);
         chmod(user.c_str(), 0777);
         return true;
       },
       "open to other users"},
      {"a file",
       [&] {
         ReplaceFile(user, "x");
         return true;
       },
       "not a folder"},
      {"another user's",
       [&] {
         fs::create_directories(user);
         // The mode is as strict as required, which leaves the owner as the only reason to refuse.
         chmod(user.c_str(), 0700);
         // Only root can give a folder away.
         return chown(user.c_str(), getuid() + 1, getgid()) == 0;
       },
       "owned by another user"},
  };
  for (const Row& row : rows) {
    // What a case leaves behind, be it a link, a file or a folder, would otherwise be met by the
    // next one under the same name.
    fs::remove_all(base);
    fs::create_directories(base);
    // Giving a folder to another user fails for ordinary users; the case is then passed over
    // without counting as a failure.
    if (!row.make()) continue;
    const auto [cls, message] = Raised([&] { UserTempFolder(base); });
    if (*row.error) {
      EXPECT_EQ(cls, "EInOutError") << row.name;
      // Only the words that name the reason are looked for, so the path and the rest of the
      // message are free to differ.
      EXPECT_NE(message.find(row.error), std::string::npos) << row.name << ": " << message;
    } else {
      EXPECT_EQ(cls, "") << row.name << ": " << message;
    }
  }
  fs::remove_all(base);

  // A reply file replaced by a link is refused, not followed.
  const std::string id = NewId();
  Server().Script("CHILDREN", id, {ConceptRow(id + "1", "child")});
  TMFQSnomed mfq(nullptr);
  mfq.Children(id, "DEFAULT");
  const std::string file = SMFileCacheFolder() + MD5HexLower(id + "::::FALSE:-1:0:CHILDREN") + ".smc";
  // The link's target is a reply that would be accepted, so the error can only come from the link
  // and not from the content.
  ReplaceFile(file + ".planted", TTerminologyServer::Header() + "MSA|AA|1\r");
  // A link cannot be created under a name that is still in use, so the stored reply has to be
  // removed first.
  fs::remove(file);
  fs::create_symlink(file + ".planted", file);
  EXPECT_EQ(Raised([&] { mfq.Children(id, "DEFAULT"); }).first, "EFOpenError");
}

}  // namespace
