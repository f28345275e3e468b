#pragma once
// Text codecs: a list of persons (XCN), coded values (CE) or designators
// (HD) stored as the HL7 text of one repeating field. A codec keeps a
// private one-segment message whose segment is the type's carrier (ZZ1,
// ZZ4, ZZ7); the stored text is that segment's text without its id and
// first field separator.
//
//   Ref<IXCNDecoder> people(new TXCNDecoder("4410^Okafor^Ada~4411^Brandt"));
//   people->Count();                          // 2
//   people->GetItem(1)->GetFamilyName();      // "Brandt"
//   std::string text = XCNToText(xcn);        // "9^Rae\F\Smith" for a family "Rae|Smith"
//
// Every GetItem re-points the carrier's one data-type object, so an item
// fetched earlier moves with the next fetch. An item keeps its carrier
// segment and that segment's message alive, so it outlives the codec.
// Stored text comes from settings files and peers: malformed text never
// raises, it is parsed as far as the delimiters allow.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/typed/hl7types_gen.h"
#include "hl7/segments/listadapters.h"

// The codecs' common state: the data type's name, the carrier's segment id
// and a private combination whose message clears what an empty value is
// written over. Empty, or holding exactly one carrier segment.
class THL7DTDecoder : public TebInterfacedObject {
 public:
  THL7DTDecoder(std::string typeName, std::string segmentId);
  ~THL7DTDecoder() override;

  // Back to empty: no segment.
  void Clear();
  // Replaces the content with text; a leading carrier id and field
  // separator are dropped first.
  void SetText(const std::string& text);
  // The carrier's text from its fifth character; "" when empty. A text that
  // would itself start with the carrier's id and field separator keeps the
  // prefix, so that SetText reads it back the same.
  std::string GetText();
  const std::string& GetTypeName() const { return typeName_; }
  const std::string& GetSegmentId() const { return segmentId_; }

 protected:
  // True when exactly one segment is held.
  bool HoldsCarrier();
  // Segment 0, added first when the codec is empty. Raises Exception when
  // the carrier's class is not registered.
  Ref<IInterface> Carrier();
  // Repetition index + 1 of field 1 removed, or a and b swapped; nothing
  // when the codec is empty.
  void DeleteItem(int32_t index);
  void ExchangeItems(int32_t a, int32_t b);

 private:
  std::string typeName_;
  std::string segmentId_;
  std::unique_ptr<THL7ComboBase> combo_;
};

// A codec answering Intfs and, through an aggregated view over its List,
// IHL7SortableList (also named ISortAdapter): items as IInterface, and
// Compare through a stand-alone copy of item A, which the fetch of item B
// would move.
template <class List, class Item, class... Intfs>
class TCodecWithSortView : public Implements<THL7DTDecoder, Intfs...> {
 public:
  ~TCodecWithSortView() override { delete sortView_; }

 protected:
  using View = TListSortView<List, Item>;
  TCodecWithSortView(const char* typeName, const char* segmentId, typename View::Copy copy,
                     typename View::Order order, typename View::Fresh fresh);
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  View* sortView_;  // not counted itself: freed with the codec
};

class TXCNDecoder : public Implements<TCodecWithSortView<IHL7XCNList, IHL7XCN, IHL7XCNList>, IXCNDecoder> {
 public:
  explicit TXCNDecoder(const std::string& text = {});

  Ref<IHL7XCN> GetItem(int32_t index) override;
  // Value copied into item index (AssignXCN).
  void SetItem(int32_t index, IHL7XCN* value) override;
  std::string GetText() override { return THL7DTDecoder::GetText(); }
  void SetText(const std::string& text) override { THL7DTDecoder::SetText(text); }
  void Delete(int32_t index) override { DeleteItem(index); }
  void Exchange(int32_t a, int32_t b) override { ExchangeItems(a, b); }
  void Swap(int32_t a, int32_t b) override { ExchangeItems(a, b); }
  // Item index's display text with its id shown.
  std::string GetDisplayText(int32_t index) override;
  // Value copied into a new last item; its index.
  int32_t Add(IHL7XCN* value) override;
  int32_t Count() override;
  int32_t GetCount() override { return Count(); }
  // Deletes the items without an id, family or given name.
  void RemoveUnassigned() override;
};

class TCEDecoder : public Implements<TCodecWithSortView<IHL7CEList, IHL7CE, IHL7CEList>, ICEDecoder> {
 public:
  explicit TCEDecoder(const std::string& text = {});

  Ref<IHL7CE> GetItem(int32_t index) override;
  void SetItem(int32_t index, IHL7CE* value) override;
  std::string GetText() override { return THL7DTDecoder::GetText(); }
  void SetText(const std::string& text) override { THL7DTDecoder::SetText(text); }
  void Delete(int32_t index) override { DeleteItem(index); }
  void Exchange(int32_t a, int32_t b) override { ExchangeItems(a, b); }
  void Swap(int32_t a, int32_t b) override { ExchangeItems(a, b); }
  // Item index's display text, both options off.
  std::string GetDisplayText(int32_t index) override;
  int32_t Add(IHL7CE* value) override;
  int32_t Count() override;
  int32_t GetCount() override { return Count(); }
};

class THDDecoder : public TCodecWithSortView<IHL7HDList, IHL7HD, IHDDecoder> {
 public:
  explicit THDDecoder(const std::string& text = {});

  int32_t GetCount() override;
  Ref<IHL7HD> GetItem(int32_t index) override;
  int32_t Add(IHL7HD* value) override;
  void Delete(int32_t index) override { DeleteItem(index); }
  void Swap(int32_t a, int32_t b) override { ExchangeItems(a, b); }
  // Deletes the items HDIsAssigned refuses.
  void RemoveUnassigned() override;
  std::string GetText() override { return THL7DTDecoder::GetText(); }
  void SetText(const std::string& text) override { THL7DTDecoder::SetText(text); }
};

// One value to and from its stored text, through a codec of its own.
class TXCNToText {
 public:
  TXCNToText();
  ~TXCNToText();
  std::string XCNToText(IHL7XCN* value);
  // Nil when the text holds no repetition.
  Ref<IHL7XCN> TextToXCN(const std::string& text);

 private:
  Ref<TXCNDecoder> codec_;
};

class THDToText {
 public:
  THDToText();
  ~THDToText();
  // The same text as HDToText (hl7/typed/hl7types.h), through the carrier.
  std::string HDToText(IHL7HD* value);
  // Nil when the text holds no repetition.
  Ref<IHL7HD> TextToHD(const std::string& text);

 private:
  Ref<THDDecoder> codec_;
};

// "" for nil.
std::string XCNToText(IHL7XCN* value);
// Nil for "" and for text with no repetition; else the first person, bound
// to a carrier that lives as long as the result.
Ref<IHL7XCN> TextToXCN(const std::string& text);
// Always a new free-standing TDefaultHD: the first designator of text, or
// empty when nothing decodes.
Ref<IHL7HD> TextToHD(const std::string& text);
