#pragma once
// THL7Map: the map store through which message processing reaches
// structure maps. It holds the whole map text (AllTemplates, one line per
// item: "$$$" + name opens a map), the aliases (TemplateMaps, name=target)
// and the built-in REF^I12 structure, selects a map by name (message type,
// "_", trigger event), validates a message's segment ids against it and
// answers path lookups. A name with no map text may get one from a
// configured custom handler ("Customhandler/" sections of the settings).
//
//   THL7Map maps(nullptr);
//   LoadBuiltInMaps(maps);     // the resource "MESSAGEMAP" and the aliases
//   maps.Validate("ORU_R01", translator);
//   maps.SegmentIndex("REPEAT1=0,REPEAT2=0,OBR");
//
// A map store belongs to one thread; the handler list is process-wide.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/interfacemap.h"
#include "hl7/core/hl7translator.h"
#include "hl7/processing/maps/maproot.h"
#include "hl7/processing/maps/structure.h"
#include "platform/classes.h"

// The aliases the processing module sets, in their order: ORU_RO1=ORU_R01
// (the letter O), ..., SIU_S12=SIU_ to SIU_S24=SIU_ and SIU_S26=SIU_,
// SRM_S01=SRM_ to SRM_S11=SRM_, ADT_A04=ADT_A28, REF_Z16=REF_I12, OUL_R21=ORU_R01.
const TStringList& MessageMapAliases();

class THL7Map;
// Fills a map store with the built-in map text (resource "TXT"
// "MESSAGEMAP", RegisterHL7Processing) and MessageMapAliases().
void LoadBuiltInMaps(THL7Map& maps);

class THL7Map : public TComponent {
 public:
  explicit THL7Map(TComponent* owner);
  ~THL7Map() override;

  // The mutable views forget the kept parse (Validate): what they change may
  // change a map.
  TStringList& AllTemplates() {
    parsed_ = false;
    return allTemplates_;
  }
  const std::string& TemplateName() const { return templateName_; }
  // Selects the map: the built-in structure of that name, else the map text
  // of the name or of its alias, else a custom handler's map; Exception
  // "No Message map defined for "<name>"" when there is none.
  void SetTemplateName(const std::string& name);
  // The map lines loaded last (not necessarily the selected map's).
  const TStringList& CurrentTemplate() const { return currentTemplate_; }
  // Exception "Can not set them via this - only view them".
  void SetCurrentTemplate(const TStringList& lines);
  TStringList& TemplateMaps() {
    parsed_ = false;
    return templateMaps_;
  }
  const TStringList& TemplateMaps() const { return templateMaps_; }

  // Selects name and validates the segment ids of the translator's current
  // message; a built-in structure never rejects one. The parse of the last
  // ids that passed is kept: the same name and ids again change nothing.
  void Validate(const std::string& name, THL7Translator& translator);
  void ValidateIds(const std::string& name, const std::vector<std::string>& ids);
  int32_t SegmentIndex(const std::string& path) const;
  int32_t SegmentCount(const std::string& path) const;
  bool UseStructure() const { return structure_ != nullptr; }
  TebMapRoot& Mapper() {
    parsed_ = false;
    return mapper_;
  }

 private:
  void SelectTemplate(const std::string& name);
  // Loads lines into the mapper under name, after CurrentTemplate takes them.
  void LoadLines(const std::string& name, TStringList lines);
  // The map lines after the header "$$$" + name; false when there is none.
  bool FindMapText(const std::string& name, TStringList& lines) const;

  TStringList allTemplates_;
  std::string templateName_;
  TStringList currentTemplate_;
  TStringList templateMaps_;
  TebMapRoot mapper_;
  std::map<std::string, std::unique_ptr<TRootNode>> structures_;  // by upper-cased name
  TRootNode* structure_ = nullptr;  // the selected structure, when UseStructure
  // What the parse in mapper_ or structure_ was built from, while parsed_.
  bool parsed_ = false;
  std::string parsedName_;
  std::vector<std::string> parsedIds_;
};

struct ICustomHandler : IInterface {
  static constexpr TGUID IID = MakeGUID("{57D941C1-E22F-4B52-9279-B26F69D2C027}");
  using Parent = IInterface;
  virtual std::string GetInMessageType() = 0;
  virtual std::string GetInTriggerEvent() = 0;
  // Map lines as comma-separated text.
  virtual std::string GetMap() = 0;
  virtual std::string GetOutputPath() = 0;
  virtual std::string GetOutMessageType() = 0;
  virtual std::string GetOutTriggerEvent() = 0;
};

class TCustomHandler : public Implements<TebInterfacedObject, ICustomHandler> {
 public:
  TCustomHandler(std::string inMessageType, std::string inTriggerEvent, std::string map, std::string outputPath,
                 std::string outMessageType, std::string outTriggerEvent);
  std::string GetInMessageType() override { return inMessageType_; }
  std::string GetInTriggerEvent() override { return inTriggerEvent_; }
  std::string GetMap() override { return map_; }
  std::string GetOutputPath() override { return outputPath_; }
  std::string GetOutMessageType() override { return outMessageType_; }
  std::string GetOutTriggerEvent() override { return outTriggerEvent_; }

 private:
  const std::string inMessageType_, inTriggerEvent_, map_, outputPath_, outMessageType_, outTriggerEvent_;
};

// The sections of the handlers: "Customhandler/" + type + "_" + event.
inline constexpr char kCustomHandlerPrefix[] = "Customhandler/";

struct ICustomHandlerList : IInterface {
  static constexpr TGUID IID = MakeGUID("{A2EA191C-2B4D-4A4C-867D-906B84EC5963}");
  using Parent = IInterface;
  virtual int32_t Count() = 0;
  virtual void Add(ICustomHandler* handler) = 0;
  virtual void Delete(int32_t index) = 0;
  virtual Ref<ICustomHandler> GetItem(int32_t index) = 0;
  // The first handler of type + "_" + event, without regard to case.
  virtual bool Find(const std::string& messageType, const std::string& triggerEvent, Ref<ICustomHandler>& handler) = 0;
  // Adds the handler of every "Customhandler/" section with an
  // InMessageType and an OutputPath.
  virtual void Load() = 0;
  // Erases every "Customhandler/" section, then writes each handler.
  virtual void Save() = 0;
};

class TCustomHandlerList : public Implements<TebInterfacedObject, ICustomHandlerList> {
 public:
  int32_t Count() override { return handlers_.Count(); }
  void Add(ICustomHandler* handler) override;
  void Delete(int32_t index) override { handlers_.Delete(index); }
  Ref<ICustomHandler> GetItem(int32_t index) override { return Supports<ICustomHandler>(handlers_.GetItem(index)); }
  bool Find(const std::string& messageType, const std::string& triggerEvent, Ref<ICustomHandler>& handler) override;
  void Load() override;
  void Save() override;

 private:
  TInterfaceMap handlers_;
};

// The process-wide list, made and loaded on first use under a creation lock.
Ref<ICustomHandlerList> GetCustomHandlerList();
// Drops it; the next GetCustomHandlerList makes and loads a new one.
void ReleaseCustomHandlerList();
