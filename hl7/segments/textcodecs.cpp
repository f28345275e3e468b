// The text codecs over their private carrier segment. The carrier's typed
// segment comes from the translator, so the codec and a caller's item read
// and write the same raw message.
#include "hl7/segments/textcodecs.h"

#include "hl7/core/defaultvalues.h"
#include "hl7/message/ftconverter.h"
#include "hl7/typed/hl7compare.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/identifiers.h"
#include "platform/sysutils.h"

namespace {

// These factories go to the sort view, which needs a stand-alone object to copy an item into. They
// are plain functions so that they can be passed as pointers.
Ref<IHL7XCN> FreshXCN() { return Ref<IHL7XCN>(new TDefaultXCN); }
Ref<IHL7CE> FreshCE() { return Ref<IHL7CE>(new TDefaultCE); }
Ref<IHL7HD> FreshHD() { return Ref<IHL7HD>(new TDefaultHD); }

// The escape character is left out on purpose: ReadableText splits at these four and examines
// backslashes inside the values between them.
bool IsDelimiter(char c) { return c == '|' || c == '^' || c == '~' || c == '&'; }

// Stored text read as far as its delimiters allow: a value whose escapes the
// message could not decode keeps its escape characters as plain text, so
// that reading an item never raises.
std::string ReadableText(const std::string& text) {
  // Without a backslash there is nothing to decode, so the text is taken as it is.
  if (text.find('\\') == std::string::npos) return text;
  TFTConverter converter("|^~\\&", true, 85);
  std::string out;
  out.reserve(text.size() + 8);
  // The bound includes text.size() so that an empty value after a trailing delimiter gets its
  // turn. For "a|" the passes start at 0 and 2, and the next start, 3, ends the loop.
  for (size_t start = 0; start <= text.size();) {
    size_t end = start;
    while (end < text.size() && !IsDelimiter(text[end])) ++end;
    const std::string_view value(text.data() + start, end - start);
    bool readable = value.find('\\') == std::string_view::npos;
    if (!readable) {
      try {
        // The decoded result is dropped; the call only tells whether the value decodes. A value
        // that does is copied below with its escapes intact, for the message to decode later.
        converter.Decode(value, false, {});
        readable = true;
      } catch (const EFTException&) {
      }
    }
    if (readable) {
      out.append(value);
    } else {
      // Every backslash of a refused value is escaped, including those of escapes that would have
      // decoded alone. A refused "x\q" becomes "x\E\q", which reads back as the original
      // characters; neighbouring values are unaffected.
      for (char c : value) {
        if (c == '\\') out.append("\\E\\");
        else out.push_back(c);
      }
    }
    if (end < text.size()) out.push_back(text[end]);
    start = end + 1;
  }
  return out;
}

}  // namespace

// ---- Common state ------------------------------------------------------------

THL7DTDecoder::THL7DTDecoder(std::string typeName, std::string segmentId)
    : typeName_(std::move(typeName)), segmentId_(std::move(segmentId)), combo_(new THL7ComboBase(nullptr)) {
  // Items are overwritten by copying values into them. With this switch off, an empty part of the
  // new value would leave the old part in place.
  combo_->GetHL7Message()->Message()->SetClearSubItemsOnWrite(true);
}

THL7DTDecoder::~THL7DTDecoder() = default;

void THL7DTDecoder::Clear() { combo_->Clear(); }

void THL7DTDecoder::SetText(const std::string& text) {
  // A held carrier is refilled in place: emptying the combination and adding
  // the carrier again would end in the same one-segment message, at several
  // times the cost (settings are read item by item).
  if (!HoldsCarrier()) {
    // Clearing first makes the added segment number 0, the one that the write below addresses.
    combo_->Clear();
    combo_->AddSegment(segmentId_);
  }
  // The raw message drops a leading "<id>|" itself.
  combo_->GetHL7Message()->Message()->SetSegmentText(0, ReadableText(text));
}

std::string THL7DTDecoder::GetText() {
  if (!HoldsCarrier()) return {};
  const std::string text = combo_->GetHL7Message()->Message()->GetSegmentText(0);
  // Four characters are the three-character id and its field separator, so a text this short has
  // no content.
  if (text.size() <= 4) return {};
  // A field 1 of exactly the carrier's id, with fields after it, would read
  // back as a prefix and be dropped: the id is kept in front then.
  const std::string prefix = text.substr(0, 4);
  // "ZZ1|9^Rae" gives "9^Rae", but "ZZ1|ZZ1|x" is returned whole: SetText drops one prefix, and
  // without the extra one it would take field 1 for the id.
  return text.compare(4, 4, prefix) == 0 ? text : text.substr(4);
}

bool THL7DTDecoder::HoldsCarrier() { return combo_->GetHL7Decoder()->GetSegmentCount() == 1; }

// Fetching an item from an empty codec therefore adds a segment to it. The counting methods ask
// HoldsCarrier first, so that counting leaves an empty codec empty.
Ref<IInterface> THL7DTDecoder::Carrier() {
  THL7MsgTranslator* translator = combo_->GetHL7Decoder();
  if (translator->GetSegmentCount() == 0) combo_->AddSegment(segmentId_);
  Ref<IInterface> segment = translator->GetSegment(0);
  // Only before RegisterHL7Segments: the translator then has no class to make.
  if (!segment) throw Exception("No class registered for the carrier segment " + segmentId_);
  return segment;
}

void THL7DTDecoder::DeleteItem(int32_t index) {
  if (HoldsCarrier()) combo_->GetHL7Message()->Message()->DeleteFieldItem(0, 1, index + 1);
}

void THL7DTDecoder::ExchangeItems(int32_t a, int32_t b) {
  if (HoldsCarrier()) combo_->GetHL7Message()->Message()->ExchangeFieldItems(0, 1, a + 1, b + 1);
}

// The view is created with the codec's list interface as its outer object, then bound to the codec
// and the functions that copy, compare and create items. The codec owns it through a plain pointer
// and deletes it in the destructor.
template <class List, class Item, class... Intfs>
TCodecWithSortView<List, Item, Intfs...>::TCodecWithSortView(const char* typeName, const char* segmentId,
                                                             typename View::Copy copy, typename View::Order order,
                                                             typename View::Fresh fresh)
    : Implements<THL7DTDecoder, Intfs...>(typeName, segmentId),
      sortView_(CreateAggregated<View>(static_cast<List*>(this))) {
  sortView_->Bind(this, copy, order, fresh);
}

template <class List, class Item, class... Intfs>
bool TCodecWithSortView<List, Item, Intfs...>::GetInterface(const TGUID& iid, void** obj) {
  // The codec's own interfaces take precedence; the view is offered only for the sortable list,
  // and an id unknown to both gives false.
  if (Implements<THL7DTDecoder, Intfs...>::GetInterface(iid, obj)) return true;
  if (iid == IHL7SortableList::IID) {
    *obj = static_cast<IHL7SortableList*>(sortView_);
    return true;
  }
  return false;
}

// The template's constructor and GetInterface are defined in this file, so other units rely on
// these instantiations. A codec for another list type needs its own line here.
template class TCodecWithSortView<IHL7XCNList, IHL7XCN, IHL7XCNList>;
template class TCodecWithSortView<IHL7CEList, IHL7CE, IHL7CEList>;
template class TCodecWithSortView<IHL7HDList, IHL7HD, IHDDecoder>;

// ---- Persons -------------------------------------------------------------------

TXCNDecoder::TXCNDecoder(const std::string& text) : Implements("XCN", "ZZ1", AssignXCN, CompareXCN, FreshXCN) {
  // Empty text is not passed on, because SetText would add a carrier segment even for it.
  if (!text.empty()) SetText(text);
}

Ref<IHL7XCN> TXCNDecoder::GetItem(int32_t index) { return As<IZZ1>(Carrier().get())->GetItem(index); }

// The fetched item is bound to the carrier's message, so copying into it changes the stored text
// directly; no separate write-back is needed.
void TXCNDecoder::SetItem(int32_t index, IHL7XCN* value) { AssignXCN(value, GetItem(index).get()); }

std::string TXCNDecoder::GetDisplayText(int32_t index) {
  return XCNToDisplayText(GetItem(index).get(), false, true, false, false, false);
}

int32_t TXCNDecoder::Add(IHL7XCN* value) {
  // The count is the index just past the last item: with two items the value goes to index 2. It
  // must be taken before SetItem, which changes the content.
  const int32_t index = Count();
  SetItem(index, value);
  return index;
}

int32_t TXCNDecoder::Count() { return HoldsCarrier() ? As<IZZ1>(Carrier().get())->Count() : 0; }

void TXCNDecoder::RemoveUnassigned() {
  // Going from the last item down keeps the remaining indexes valid. Counting up, deleting item 0
  // would move item 1 into its place and the loop would skip it.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (!XCNIsAssigned(GetItem(i).get())) Delete(i);
  }
}

// ---- Coded values --------------------------------------------------------------

TCEDecoder::TCEDecoder(const std::string& text) : Implements("CE", "ZZ4", AssignCE, CompareCE, FreshCE) {
  if (!text.empty()) SetText(text);
}

Ref<IHL7CE> TCEDecoder::GetItem(int32_t index) { return As<IZZ4>(Carrier().get())->GetItem(index); }

// A nil value is passed on too, and AssignCE then empties the item.
void TCEDecoder::SetItem(int32_t index, IHL7CE* value) { AssignCE(value, GetItem(index).get()); }

std::string TCEDecoder::GetDisplayText(int32_t index) { return CEToDisplayText(GetItem(index).get(), false, false); }

int32_t TCEDecoder::Add(IHL7CE* value) {
  const int32_t index = Count();
  SetItem(index, value);
  return index;
}

int32_t TCEDecoder::Count() { return HoldsCarrier() ? As<IZZ4>(Carrier().get())->Count() : 0; }

// ---- Designators ---------------------------------------------------------------

THDDecoder::THDDecoder(const std::string& text)
    : TCodecWithSortView("HD", "ZZ7", AssignHD, CompareHD, FreshHD) {
  if (!text.empty()) SetText(text);
}

int32_t THDDecoder::GetCount() { return HoldsCarrier() ? As<IZZ7>(Carrier().get())->Count() : 0; }

Ref<IHL7HD> THDDecoder::GetItem(int32_t index) { return As<IZZ7>(Carrier().get())->GetItem(index); }

int32_t THDDecoder::Add(IHL7HD* value) {
  const int32_t index = GetCount();
  // This codec has no SetItem, so the value is copied straight into the item past the end.
  AssignHD(value, GetItem(index).get());
  return index;
}

void THDDecoder::RemoveUnassigned() {
  // Downward for the same reason as in TXCNDecoder: a deletion shifts the items behind it.
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    if (!HDIsAssigned(GetItem(i).get())) Delete(i);
  }
}

// ---- Converters ----------------------------------------------------------------

TXCNToText::TXCNToText() : codec_(new TXCNDecoder) {}
TXCNToText::~TXCNToText() = default;

std::string TXCNToText::XCNToText(IHL7XCN* value) {
  // The codec is reused between calls, so the previous value has to go first. SetItem then adds a
  // new carrier through GetItem.
  codec_->Clear();
  codec_->SetItem(0, value);
  return codec_->GetText();
}

Ref<IHL7XCN> TXCNToText::TextToXCN(const std::string& text) {
  // After Clear, SetText adds a new segment instead of refilling the one that an earlier result
  // may be bound to.
  codec_->Clear();
  codec_->SetText(text);
  return codec_->Count() > 0 ? codec_->GetItem(0) : Ref<IHL7XCN>();
}

THDToText::THDToText() : codec_(new THDDecoder) {}
THDToText::~THDToText() = default;

std::string THDToText::HDToText(IHL7HD* value) {
  codec_->Clear();
  // GetItem(0) on the cleared codec creates the carrier, so this must come before GetText, which
  // returns "" while no segment is held.
  AssignHD(value, codec_->GetItem(0).get());
  return codec_->GetText();
}

Ref<IHL7HD> THDToText::TextToHD(const std::string& text) {
  codec_->Clear();
  codec_->SetText(text);
  return codec_->GetCount() > 0 ? codec_->GetItem(0) : Ref<IHL7HD>();
}

std::string XCNToText(IHL7XCN* value) {
  if (!value) return {};
  return TXCNToText().XCNToText(value);
}

Ref<IHL7XCN> TextToXCN(const std::string& text) {
  if (text.empty()) return {};
  // The converter is a temporary and is gone when the function returns; the item keeps what it
  // needs alive.
  return TXCNToText().TextToXCN(text);
}

Ref<IHL7HD> TextToHD(const std::string& text) {
  Ref<IHL7HD> result(new TDefaultHD);
  Ref<THDDecoder> codec(new THDDecoder(text));
  // The count is checked first because GetItem would add a carrier to an empty codec. Copying the
  // value frees the result from the codec, which is released on return.
  if (codec->GetCount() > 0) AssignHD(codec->GetItem(0).get(), result.get());
  return result;
}
