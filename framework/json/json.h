#pragma once
// JSON values, documents and their text form.
//
// Values are reference-counted objects of six kinds behind IJSONValue,
// IJSONArray and IJSONObject; typed reads and writes of the wrong kind raise
// EJSONError "type mismatch - ...". TJSONText holds one tree and reaches
// into it by paths such as ".Results[0].name". Text is single-byte; numbers
// are written and read with "." whatever FormatSettings() says.
//
//   Ref<IJSONText> doc(new TJSONText());
//   doc->SetString(".patient.id", "42");        // creates "patient"
//   std::string text = doc->GetText();          // formatted, CR LF lines
//   Ref<IJSONText> back = TJSONText::CreateFromText(text);
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/stringbuffer.h"
#include "framework/core/valuepool.h"
#include "platform/datetime.h"
#include "platform/sysutils.h"

class TStream;
class TStringList;
class TJSONStringEncoder;
struct IJSONArray;
struct IJSONObject;

// Raised by the JSON values, documents and the reader.
class EJSONError : public Exception {
 public:
  using Exception::Exception;
};

enum TJSONValueType { jt_null, jt_boolean, jt_number, jt_string, jt_array, jt_object };

struct IJSONValue;
// A value class for path lookups to create: makes a default value of it.
using TJSONValueClass = Ref<IJSONValue> (*)();

struct IJSONValue : IInterface {
  static constexpr TGUID IID = MakeGUID("{F9968876-6252-4B6B-90C6-2490AD306C6E}");
  using Parent = IInterface;
  virtual void WriteTo(TJSONStringEncoder& writer) = 0;
  virtual Ref<IJSONArray> GetAsArray() = 0;
  virtual bool GetAsBoolean() = 0;
  virtual int64_t GetAsInteger() = 0;
  virtual long double GetAsNumber() = 0;
  virtual Ref<IJSONObject> GetAsObject() = 0;
  virtual std::string GetAsString() = 0;
  // The formatted text of the value.
  virtual std::string ToJSON() = 0;
  virtual TJSONValueType GetValueType() = 0;
  // "jt_null" ... "jt_object".
  virtual std::string GetValueTypeName() = 0;
  virtual bool IsValueType(TJSONValueType kind) = 0;
  // Follows a path of ".name" and "[index]" steps from this value. With a
  // class, missing members (and empty array slots) are created on the way:
  // objects or arrays where the path goes on, and at its end newValue, or a
  // default value of the class when newValue is empty.
  virtual Ref<IJSONValue> Lookup(const std::string& path, TJSONValueClass createClass = nullptr,
                                 const Ref<IJSONValue>& newValue = nullptr) = 0;
  virtual void SetAsBoolean(bool value) = 0;
  virtual void SetAsInteger(int64_t value) = 0;
  virtual void SetAsNumber(long double value) = 0;
  virtual void SetAsString(const std::string& value) = 0;
};

struct IJSONArray : IJSONValue {
  static constexpr TGUID IID = MakeGUID("{6A1073E9-FC5E-4FF9-B1CC-CA36ED6492EC}");
  using Parent = IJSONValue;
  // Each Add returns the index of the new item.
  virtual int32_t Add(const Ref<IJSONValue>& value) = 0;
  virtual int32_t AddString(const std::string& text) = 0;
  virtual int32_t AddNumber(long double value) = 0;
  virtual int32_t AddBoolean(bool value) = 0;
  virtual int32_t AddObject(Ref<IJSONObject>& object) = 0;
  virtual int32_t Count() = 0;
  // EListError "List index out of bounds (n)" outside the list.
  virtual Ref<IJSONValue> GetItem(int32_t index) = 0;
  // Pads with nulls up to index, then appends (index = Count) or replaces.
  virtual void SetItem(int32_t index, const Ref<IJSONValue>& value) = 0;
};

struct IJSONObject : IJSONValue {
  static constexpr TGUID IID = MakeGUID("{B0AA0240-12D6-4ED0-932F-05F977790B26}");
  using Parent = IJSONValue;
  // The Adds return the index of the new member and raise EJSONError
  // "Duplicate object member name : <name>" when the name is present.
  virtual int32_t Add(const std::string& name, const Ref<IJSONValue>& value) = 0;
  virtual int32_t AddString(const std::string& name, const std::string& text) = 0;
  virtual int32_t AddBoolean(const std::string& name, bool value) = 0;
  virtual int32_t AddNumber(const std::string& name, long double value) = 0;
  // An array of one string per list entry.
  virtual int32_t AddStrings(const std::string& name, const TStringList& list) = 0;
  // A string in XML date-time form.
  virtual int32_t AddDateTime(const std::string& name, TDateTime value) = 0;
  virtual Ref<IJSONObject> AddObject(const std::string& name) = 0;
  virtual Ref<IJSONArray> AddArray(const std::string& name) = 0;
  // Shares every member of other, in its order; stops at the first duplicate.
  virtual void AddMembers(const Ref<IJSONObject>& other) = 0;
  // The member when it is an array, else empty.
  virtual Ref<IJSONArray> FindArray(const std::string& name) = 0;
  virtual int32_t Count() = 0;
  // Empty when absent.
  virtual Ref<IJSONValue> Find(const std::string& name) = 0;
  // Getters without a default raise EJSONError `Object member "<name>" not
  // found.` for an absent member; all convert as the value kinds do.
  virtual std::string GetString(const std::string& name) = 0;
  virtual Ref<IJSONValue> GetItem(int32_t index) = 0;
  virtual bool GetBoolean(const std::string& name) = 0;
  virtual bool GetBooleanDef(const std::string& name, bool def) = 0;
  virtual long double GetNumber(const std::string& name) = 0;
  virtual int64_t GetInteger(const std::string& name) = 0;
  virtual int64_t GetIntegerDef(const std::string& name, int64_t def) = 0;
  virtual TDateTime GetDateTime(const std::string& name) = 0;
  virtual long double GetNumberDef(const std::string& name, long double def) = 0;
  virtual std::string GetStringDef(const std::string& name, const std::string& def) = 0;
  virtual std::string GetName(int32_t index) = 0;
  // The member when it is an object, else empty.
  virtual Ref<IJSONObject> FindObject(const std::string& name) = 0;
  // Adds the member or replaces its value.
  virtual void SetValue(const std::string& name, const Ref<IJSONValue>& value) = 0;
};

struct IJSONNull : IJSONValue {
  static constexpr TGUID IID = MakeGUID("{049CF899-00E7-4340-A2AA-67A8F5F83C8E}");
  using Parent = IJSONValue;
};

struct IJSONBoolean : IJSONValue {
  static constexpr TGUID IID = MakeGUID("{57400854-AB59-4EA9-B78F-94AE7ABA85C3}");
  using Parent = IJSONValue;
  virtual bool GetValue() = 0;
  virtual void SetValue(bool value) = 0;
};

struct IJSONNumber : IJSONValue {
  static constexpr TGUID IID = MakeGUID("{F0CDBC65-08F5-48BC-A710-77AD3DC9EA31}");
  using Parent = IJSONValue;
  virtual long double GetValue() = 0;
  virtual void SetValue(long double value) = 0;
};

struct IJSONString : IJSONValue {
  static constexpr TGUID IID = MakeGUID("{A60A06DD-B691-4133-BFC9-629A151E1289}");
  using Parent = IJSONValue;
  virtual std::string GetValue() = 0;
  virtual void SetValue(const std::string& value) = 0;
};

// A JSON document: one root value, loaded from and saved as text. Path
// operations and SaveToFile on a document left without a root by a failed
// load raise EJSONError "JSON document has no root".
struct IJSONText : IInterface {
  static constexpr TGUID IID = MakeGUID("{A44C5F58-D3A3-4B26-8747-F9E4EA35CA6C}");
  using Parent = IInterface;
  virtual Ref<IJSONArray> GetArray(const std::string& path) = 0;
  virtual bool GetBoolean(const std::string& path) = 0;
  virtual long double GetNumber(const std::string& path) = 0;
  virtual Ref<IJSONObject> GetObject(const std::string& path) = 0;
  virtual std::string GetString(const std::string& path) = 0;
  // The root's formatted text; empty without a root.
  virtual std::string GetText() = 0;
  virtual Ref<IJSONValue> Lookup(const std::string& path) = 0;
  virtual Ref<IJSONValue> GetRoot() = 0;
  // The loads replace the root; a failed load raises and leaves no root.
  // All of them drop carriage returns and byte 26 (text mode).
  virtual void LoadFromFile(const std::string& fileName) = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void LoadFromString(const std::string& text) = 0;
  // SetArray / SetObject insert the given value only where the path ends at
  // a missing member; an existing value stays.
  virtual void SetArray(const std::string& path, const Ref<IJSONArray>& array) = 0;
  virtual void SetBoolean(const std::string& path, bool value) = 0;
  virtual void SetNumber(const std::string& path, long double value) = 0;
  virtual void SetObject(const std::string& path, const Ref<IJSONObject>& object) = 0;
  virtual void SetString(const std::string& path, const std::string& value) = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetRoot(const Ref<IJSONValue>& value) = 0;
  virtual void SaveToFile(const std::string& fileName) = 0;
};

// The writer every value writes itself into: a text buffer with indentation.
// Lines end with CR LF followed by Indent copies of IndentChar.
class TJSONStringEncoder : public TStringBuffer {
 public:
  TJSONStringEncoder(int32_t initialCapacity, int32_t growthStep) : TStringBuffer(initialCapacity, growthStep) {}

  bool FormatOutput = true;
  char IndentChar = ' ';
  int32_t Indent = 0;
  int32_t IndentStep = 1;

  void LineBreak();
  // "[" or "{", one level deeper, a line break.
  void OpenBlock(char bracket);
  // One level back, the last line's indentation step dropped, "]" or "}".
  void CloseBlock(char bracket);
  // The text as a JSON string in double quotes.
  void WriteJSONString(const std::string& text);
  // JSONNumberText; "null" for NaN and the infinities, which JSON cannot hold.
  void WriteJSONNumber(long double value);
  // Appends raw text; raises EJSONError "JSON text too long" past 1 GiB.
  void Put(const char* text, size_t count);
  void Put(const std::string& text) { Put(text.data(), text.size()); }

  static constexpr int32_t kMaxLength = 1 << 30;

 private:
  std::string breakText_;  // CR LF and IndentChar copies, at least Indent of them
  char breakChar_ = ' ';
};

// Forward-only JSON writer without a value tree and without line breaks:
// {"n":3, "ok":true}. A nested encoder (created on a parent) writes into the
// parent's buffer with its own separator state; see WriteName.
class TJSONEncoder {
 public:
  explicit TJSONEncoder(TJSONEncoder* parent = nullptr);
  ~TJSONEncoder();
  TJSONEncoder(const TJSONEncoder&) = delete;
  TJSONEncoder& operator=(const TJSONEncoder&) = delete;

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // An empty name writes a bare value (array items, whole documents).
  void WriteString(const std::string& name, const std::string& text);
  void WriteInteger(const std::string& name, int64_t value);
  // As JSONNumberText, but fixed notation from 0.00001 up; "null" for NaN
  // and the infinities.
  void WriteFloat(const std::string& name, long double value);
  void WriteBoolean(const std::string& name, bool value);
  void WriteNull(const std::string& name);
  // Only the member name: the value (an object or array) follows through a
  // nested encoder, and the next member here gets its separator.
  void WriteName(const std::string& name);
  // The separator before an array item written by a nested encoder.
  void BeginElement();
  // Starts over: an own buffer is emptied; a shared one is left alone.
  void Reset();
  std::string GetText() const { return buffer_->CopyText(); }
  TStringBuffer& GetBuffer() { return *buffer_; }

 private:
  void Separator();
  void NamePart(const std::string& name);

  TStringBuffer* buffer_;
  bool ownsBuffer_;
  bool valueWritten_ = false;
};

// Number text: up to 18 significant digits with "."; fixed notation from
// 0.0001 up to below 1E18, else "1.5E-7" / "1E20"; "NAN", "INF", "-INF".
std::string JSONNumberText(long double value);
// Text to number with "." whatever the locale; surrounding blanks allowed.
// Raises EConvertError "'<text>' is not a valid floating point value".
long double JSONTextToNumber(const std::string& text);

// The value classes. TJSONValue<I> gives every kind the shared operations
// and the "type mismatch" defaults; each kind overrides what it supports.
template <class I>
class TJSONValue : public Implements<TebInterfacedObject, I> {
 public:
  static void* operator new(std::size_t size) { return value_pool::Allocate(size, nullptr); }
  // A value in pool (which must be filling).
  static void* operator new(std::size_t size, TValuePool& pool) { return value_pool::Allocate(size, &pool); }
  static void operator delete(void* p) noexcept { value_pool::Free(p); }
  static void operator delete(void* p, TValuePool&) noexcept { value_pool::Free(p); }

  Ref<IJSONArray> GetAsArray() override;
  bool GetAsBoolean() override;
  int64_t GetAsInteger() override;
  long double GetAsNumber() override;
  Ref<IJSONObject> GetAsObject() override;
  std::string GetAsString() override;
  std::string ToJSON() override;
  std::string GetValueTypeName() override;
  bool IsValueType(TJSONValueType kind) override { return this->GetValueType() == kind; }
  Ref<IJSONValue> Lookup(const std::string& path, TJSONValueClass createClass = nullptr,
                         const Ref<IJSONValue>& newValue = nullptr) override;
  void SetAsBoolean(bool value) override;
  void SetAsInteger(int64_t value) override;
  void SetAsNumber(long double value) override;
  void SetAsString(const std::string& value) override;
};

// The class reference of T for Lookup and the document setters.
template <class T>
Ref<IJSONValue> JSONClassOf() {
  return Ref<IJSONValue>(static_cast<IJSONValue*>(new T()));
}

class TJSONNull : public TJSONValue<IJSONNull> {
 public:
  TJSONValueType GetValueType() override { return jt_null; }
  void WriteTo(TJSONStringEncoder& writer) override;
  std::string GetAsString() override { return "null"; }
};

class TJSONBoolean : public TJSONValue<IJSONBoolean> {
 public:
  explicit TJSONBoolean(bool value = false) : value_(value) {}
  TJSONValueType GetValueType() override { return jt_boolean; }
  void WriteTo(TJSONStringEncoder& writer) override;
  bool GetAsBoolean() override { return value_; }
  std::string GetAsString() override { return value_ ? "true" : "false"; }
  void SetAsBoolean(bool value) override { value_ = value; }
  bool GetValue() override { return value_; }
  void SetValue(bool value) override { value_ = value; }

 private:
  bool value_;
};

class TJSONNumber : public TJSONValue<IJSONNumber> {
 public:
  explicit TJSONNumber(long double value = 0) : value_(value) {}
  TJSONValueType GetValueType() override { return jt_number; }
  void WriteTo(TJSONStringEncoder& writer) override;
  // Truncates toward zero; EJSONError "number out of integer range" for NaN,
  // the infinities and values beyond 64 bits.
  int64_t GetAsInteger() override;
  long double GetAsNumber() override { return value_; }
  std::string GetAsString() override { return JSONNumberText(value_); }
  void SetAsInteger(int64_t value) override { value_ = static_cast<long double>(value); }
  void SetAsNumber(long double value) override { value_ = value; }
  long double GetValue() override { return value_; }
  void SetValue(long double value) override { value_ = value; }

 private:
  long double value_;
};

class TJSONString : public TJSONValue<IJSONString> {
 public:
  explicit TJSONString(std::string value = {}) : value_(std::move(value)) {}
  TJSONValueType GetValueType() override { return jt_string; }
  void WriteTo(TJSONStringEncoder& writer) override;
  // "true" / "false" exactly, else EJSONError "bad conversion of string to boolean".
  bool GetAsBoolean() override;
  long double GetAsNumber() override { return JSONTextToNumber(value_); }
  std::string GetAsString() override { return value_; }
  void SetAsString(const std::string& value) override { value_ = value; }
  std::string GetValue() override { return value_; }
  void SetValue(const std::string& value) override { value_ = value; }

 private:
  std::string value_;
};

class TJSONArray : public TJSONValue<IJSONArray> {
 public:
  TJSONArray() = default;
  ~TJSONArray() override;
  TJSONValueType GetValueType() override { return jt_array; }
  void WriteTo(TJSONStringEncoder& writer) override;
  Ref<IJSONArray> GetAsArray() override { return Ref<IJSONArray>(this); }

  int32_t Add(const Ref<IJSONValue>& value) override;
  int32_t AddString(const std::string& text) override;
  int32_t AddNumber(long double value) override;
  int32_t AddBoolean(bool value) override;
  int32_t AddObject(Ref<IJSONObject>& object) override;
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }
  Ref<IJSONValue> GetItem(int32_t index) override;
  void SetItem(int32_t index, const Ref<IJSONValue>& value) override;

  const std::vector<Ref<IJSONValue>>& Items() const { return items_; }
  // Add without counting the value again.
  void AddMoved(Ref<IJSONValue>&& value) { items_.push_back(std::move(value)); }
  void Reserve(size_t count) { items_.reserve(count); }

 private:
  std::vector<Ref<IJSONValue>> items_;
};

class TJSONObject : public TJSONValue<IJSONObject> {
 public:
  struct Member {
    std::string name;
    Ref<IJSONValue> value;
  };

  TJSONObject() = default;
  ~TJSONObject() override;
  TJSONValueType GetValueType() override { return jt_object; }
  void WriteTo(TJSONStringEncoder& writer) override;
  Ref<IJSONObject> GetAsObject() override { return Ref<IJSONObject>(this); }

  int32_t Add(const std::string& name, const Ref<IJSONValue>& value) override;
  int32_t AddString(const std::string& name, const std::string& text) override;
  int32_t AddBoolean(const std::string& name, bool value) override;
  int32_t AddNumber(const std::string& name, long double value) override;
  int32_t AddStrings(const std::string& name, const TStringList& list) override;
  int32_t AddDateTime(const std::string& name, TDateTime value) override;
  Ref<IJSONObject> AddObject(const std::string& name) override;
  Ref<IJSONArray> AddArray(const std::string& name) override;
  void AddMembers(const Ref<IJSONObject>& other) override;
  Ref<IJSONArray> FindArray(const std::string& name) override;
  int32_t Count() override { return static_cast<int32_t>(members_.size()); }
  Ref<IJSONValue> Find(const std::string& name) override;
  std::string GetString(const std::string& name) override;
  Ref<IJSONValue> GetItem(int32_t index) override;
  bool GetBoolean(const std::string& name) override;
  bool GetBooleanDef(const std::string& name, bool def) override;
  long double GetNumber(const std::string& name) override;
  int64_t GetInteger(const std::string& name) override;
  int64_t GetIntegerDef(const std::string& name, int64_t def) override;
  TDateTime GetDateTime(const std::string& name) override;
  long double GetNumberDef(const std::string& name, long double def) override;
  std::string GetStringDef(const std::string& name, const std::string& def) override;
  std::string GetName(int32_t index) override;
  Ref<IJSONObject> FindObject(const std::string& name) override;
  void SetValue(const std::string& name, const Ref<IJSONValue>& value) override;

  const std::vector<Member>& Members() const { return members_; }
  // Add taking over the name and the value.
  int32_t AddMoved(std::string&& name, Ref<IJSONValue>&& value);
  void Reserve(size_t count) { members_.reserve(count); }

 private:
  // Index of the member, -1 when absent.
  int32_t IndexOf(const std::string& name) const;
  // The member's value; EJSONError when absent or empty.
  Ref<IJSONValue> Need(const std::string& name);

  std::vector<Member> members_;
  // Name to position, kept once the object outgrows a linear scan.
  std::unordered_map<std::string, int32_t> index_;
};

class TJSONText : public Implements<TebInterfacedObject, IJSONText> {
 public:
  // A document around root, or around a new empty object.
  explicit TJSONText(const Ref<IJSONValue>& root = nullptr);
  static Ref<IJSONText> CreateFromText(const std::string& text);

  Ref<IJSONArray> GetArray(const std::string& path) override;
  bool GetBoolean(const std::string& path) override;
  long double GetNumber(const std::string& path) override;
  Ref<IJSONObject> GetObject(const std::string& path) override;
  std::string GetString(const std::string& path) override;
  std::string GetText() override;
  Ref<IJSONValue> Lookup(const std::string& path) override;
  Ref<IJSONValue> GetRoot() override { return root_; }
  void LoadFromFile(const std::string& fileName) override;
  void LoadFromStream(TStream& stream) override;
  void LoadFromString(const std::string& text) override;
  void SetArray(const std::string& path, const Ref<IJSONArray>& array) override;
  void SetBoolean(const std::string& path, bool value) override;
  void SetNumber(const std::string& path, long double value) override;
  void SetObject(const std::string& path, const Ref<IJSONObject>& object) override;
  void SetString(const std::string& path, const std::string& value) override;
  void SetText(const std::string& text) override { LoadFromString(text); }
  void SetRoot(const Ref<IJSONValue>& value) override { root_ = value; }
  void SaveToFile(const std::string& fileName) override;

 private:
  IJSONValue& Root();
  Ref<IJSONValue> Find(const std::string& path, TJSONValueClass createClass = nullptr,
                       const Ref<IJSONValue>& newValue = nullptr);

  Ref<IJSONValue> root_;
};
