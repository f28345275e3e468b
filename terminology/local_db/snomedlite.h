#pragma once
// The local SNOMED database ("ZVSNOMED.db3" in the SNOMED TablePath folder):
// built from "*.rdt" files of ZSN segments (one segment per concept) into a
// full-text table of descriptions, the concepts and their parents; searched
// by words, optionally within a top-level hierarchy or below given parent
// concepts; answers as HL7 text, "ResultSet" XML, JSON or an HTML page.
//
//   Ref<ISnomedLiteManager> manager;
//   GetSnomedLiteManager(manager);
//   manager->BuildDatabase(dataFolder);             // once, on a pool thread
//   Ref<ISnomedLiteProcessor> processor;
//   manager->CreateProcessor(processor);
//   std::string xml = processor->SimpleSearch("heart*", "xml", 0);
//
// Searches run on any thread, each on a pooled connection of its own (at
// most 10 at a time, a wait of up to 3000 ms for one); one build at a time
// runs over the manager's own connection; the file keeps a write-ahead log,
// so a search reads the last commit while a build writes. Search text
// reaches SQLite only as bound parameters, and only as the words of a
// full-text query.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/threads/pool.h"
#include "platform/classes.h"
#include "platform/datetime.h"
#include "terminology/local_db/sqlite.h"

class THL7MsgTranslator;
struct ISnomedLiteProcessor;

inline constexpr const char* kSnomedLiteFileName = "ZVSNOMED.db3";
inline constexpr size_t kSnomedLitePoolSize = 10;
inline constexpr uint32_t kSnomedLitePoolWaitMs = 3000;
// SimpleSearch answers at most this many concepts; ChildOfSearch has no limit.
inline constexpr int32_t kSnomedLiteSearchLimit = 100;

struct ISnomedLiteManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{1D6D768B-9AFF-4E34-9E0A-FE28709773C0}");
  using Parent = IInterface;
  // Opens the database file, creating it with its schema when it is new.
  virtual void OpenDatabase() = 0;
  // Imports every "*.rdt" file of folder, one transaction per file; a
  // second build while one runs raises "Database already being built".
  virtual void BuildDatabase(const std::string& folder) = 0;
  // A test search ("Australian Concept" with amtData, else "IHD") found a
  // concept; remembered for two minutes; never raises.
  virtual bool IsAvailable(bool amtData) = 0;
  // A pooled connection, held until ReleaseConnection; its open database.
  virtual TSQLiteDatabase& AcquireConnection(TPooledItem*& connection) = 0;
  virtual void CreateProcessor(Ref<ISnomedLiteProcessor>& processor) = 0;
  // The three scripts that make a new database's tables, in their order.
void AddSchemaScripts(TStringList& scripts);
// Stores every ZSN segment of the translator's message in one transaction.
  virtual void ImportMessage(THL7MsgTranslator* translator) = 0;
  // Closes the manager's database; the next open reads the folder setting again.
  virtual void CloseDatabase() = 0;
  virtual void ReleaseConnection(TPooledItem* connection) = 0;
};

struct ISnomedLiteProcessor : IInterface {
  static constexpr TGUID IID = MakeGUID("{34423045-FFDE-4CA1-8D21-C6956E5B497D}");
  using Parent = IInterface;
  // Concepts whose descriptions hold every word of text (a word directly
  // followed by "*" as a prefix; every other character only separates
  // words, see snomedlite::FullTextQuery), within the top-level concept
  // unless it is 0; at most 100. A text without words finds none.
  virtual std::string SimpleSearch(const std::string& text, const std::string& format, int64_t topLevelConcept) = 0;
  // Concepts with one of parentCodes (a comma list of decimal concept ids)
  // as a parent, holding text's words as SimpleSearch reads them unless text
  // is empty; no limit.
  virtual std::string ChildOfSearch(const std::string& text, const std::string& parentCodes,
                                    const std::string& format) = 0;
  // Concepts found by the last search.
  virtual int32_t GetResultCount() = 0;
};

// A pool item: its own connection to the manager's database file, opened on
// first use and again once the manager has closed its database since (the
// file may have been replaced, or the folder setting changed).
class TSQLiteDBConnection : public TPooledItem {
 public:
  TSQLiteDatabase& Database(const std::string& fileName, uint64_t generation);

 private:
  TSQLiteDatabase database_;
  uint64_t generation_ = 0;
};

class TSnomedLiteManager : public Implements<TebInterfacedObject, ISnomedLiteManager> {
 public:
  TSnomedLiteManager();
  ~TSnomedLiteManager() override;

  void OpenDatabase() override;
  void BuildDatabase(const std::string& folder) override;
  bool IsAvailable(bool amtData) override;
  TSQLiteDatabase& AcquireConnection(TPooledItem*& connection) override;
  void CreateProcessor(Ref<ISnomedLiteProcessor>& processor) override;
  void ImportMessage(THL7MsgTranslator* translator) override;
  void CloseDatabase() override;
  void ReleaseConnection(TPooledItem* connection) override;

  // The database file: the folder is resolved once (TablePath, or the data
  // directory's "SMLOCAL/" when that folder does not exist) and made, so
  // the manager and every pooled connection use the same file.
  std::string DatabaseFileName();
  bool Opened() const { return opened_; }
  bool Building() const { return building_; }
  size_t ConnectionsInUse() const { return pool_.InUseCount(); }
  const TStringList& SchemaScripts() const { return schema_; }

 private:
  // The file name and generation, resolving the folder when needed.
  std::pair<std::string, uint64_t> CurrentFile();
  bool HasTables();
  void CreateSchema();

  // Guards the manager's own database (opening, closing, imports);
  // recursive because an import opens the database. Taken before nameLock_.
  std::recursive_mutex dbLock_;
  TSQLiteDatabase database_;
  // Guards the resolved file name and the generation, which searches read
  // while an import holds dbLock_.
  std::mutex nameLock_;
  std::string fileName_;
  // Counts the closes of the database; pooled connections of an older count reopen.
  uint64_t generation_ = 1;
  TStringList schema_;
  TSemaphoreQueue pool_;
  std::atomic<bool> opened_{false};
  std::atomic<bool> building_{false};
  std::mutex checkLock_;
  TDateTime lastCheck_ = 0;
  bool lastCheckResult_ = false;
};

class TSnomedLiteProcessor : public Implements<TebInterfacedObject, ISnomedLiteProcessor> {
 public:
  explicit TSnomedLiteProcessor(Ref<ISnomedLiteManager> manager);

  std::string SimpleSearch(const std::string& text, const std::string& format, int64_t topLevelConcept) override;
  std::string ChildOfSearch(const std::string& text, const std::string& parentCodes,
                            const std::string& format) override;
  int32_t GetResultCount() override { return resultCount_; }

 private:
  int32_t resultCount_ = 0;
  Ref<ISnomedLiteManager> manager_;
};

// The process's manager, made on first use.
void GetSnomedLiteManager(Ref<ISnomedLiteManager>& manager);
// Releases it (the framework's shutdown); the next use makes a new one.
void ReleaseSnomedLiteManager();

// The parts of a search, open for tests and benchmarks.
namespace snomedlite {

// The ids of a comma list of decimal concept ids (blanks around an id
// allowed, an empty text gives none); EHL7ParameterError for anything else.
std::vector<int64_t> ParseParentCodes(const std::string& parentCodes);
// The three scripts that make a new database's tables, in their order.
void AddSchemaScripts(TStringList& scripts);
// Opens a connection to the database file (with create a new file when there
// is none), as the manager and every pooled connection open theirs: waiting
// up to 5 s for another connection's lock, the full-text module checked.
void OpenConnection(TSQLiteDatabase& database, const std::string& fileName, bool create);
// The full-text query of the searches: every word of text (a run of ASCII
// letters and digits or bytes above 127, as the table's tokenizer splits
// descriptions) quoted, and so never query syntax; a word directly followed
// by "*" matches as a prefix. "heart (dis*" gives "\"heart\" \"dis*\"";
// a text without words gives "". A text of more than 256 words is searched
// by its first 256.
std::string FullTextQuery(const std::string& text);
// SimpleSearch's SELECT: the search text its first parameter, with
// withinTopLevel the top-level concept its second.
const std::string& SimpleSearchSQL(bool withinTopLevel);
// Stores every ZSN segment of the translator's message in one deferred
// transaction, rolled back when any of them fails (a concept id that is not
// a whole number raises EConvertError); the message's parent fields are
// emptied on the way.
void ImportZSNMessage(TSQLiteDatabase& database, THL7MsgTranslator& translator);
// One row a search found: its segment's fields as stored (after "ZSN|"),
// and the concept id and descriptions the segment reads as.
struct TFoundConcept {
  std::string fields;
  std::string conceptId;
  std::vector<std::string> descriptions;
  std::string Title() const { return descriptions.empty() ? std::string() : descriptions.front(); }
};
// Fills in every row's concept id and descriptions from its fields, as the
// ZSN segment of those fields reads them; fields holding a line end or a NUL
// are read up to it, as a message reads its first line, and never move the
// read of another row.
void ReadConcepts(std::vector<TFoundConcept>& rows);
// Moves the rows with an exact or prefix description match of text to the front.
void OrderResults(std::vector<TFoundConcept>& rows, const std::string& text);
// The answer of the ordered rows in format ("" or "hl7": an "SNO" message
// of one ZSN segment a row, "json", "html", anything else XML; case ignored).
std::string FormatResults(const std::vector<TFoundConcept>& rows, const std::string& format);
// The 13 lines of the HTML page's style, each with its line break.
std::string HTMLStyleText();

}  // namespace snomedlite
