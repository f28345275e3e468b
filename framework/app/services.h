#pragma once
// The services the framework hands out whose implementations live in other
// libraries or subsystems (status line, file finder, pop-up list, resources,
// login, configuration editor, post codes, help; the HL7 site registrar is
// framework/core/hl7registrar.h).
// Each implementing library registers its class with the registrar under the
// interface's name; the framework (framework/app/framework.h) resolves it.
// Where only part of an interface is declared here, the implementing
// subsystem adds the rest after the operations below, in its own order.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/hl7registrar.h"  // IFrameworkHL7Registrar
#include "platform/classes.h"
#include "platform/interface.h"
#include "platform/streams.h"

class TBitmap;  // the platform's bitmap class

// What a status listener implements; the status manager calls every one.
struct IStatusListener : IInterface {
  static constexpr TGUID IID = MakeGUID("{6F7C1C20-F527-11D2-8F2E-D8FD07C10000}");
  using Parent = IInterface;
  virtual void StatusGlyph(const std::string& text, int32_t glyph, int32_t value) = 0;
  virtual void StatusText(const std::string& text, int32_t tag) = 0;
  virtual void StatusEvent(int32_t event, const std::string& text, int32_t a, int32_t b) = 0;
};

// Status-line texts, glyphs and events, logged and passed to the listeners.
struct IStatusManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{637795C0-E74B-11D1-8F2C-444553540000}");
  using Parent = IInterface;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetGlyph(const std::string& text, int32_t glyph, int32_t value) = 0;
  virtual void SetTextEx(const std::string& text, int32_t tag) = 0;
  virtual void AddListener(const Ref<IStatusListener>& listener) = 0;
  virtual void RemoveListener(const Ref<IStatusListener>& listener) = 0;
  virtual void SendEvent(int32_t event, const std::string& text, int32_t a, int32_t b) = 0;
  // Logged as SetText; the listeners get StatusText(text, 0). sender may be nullptr.
  virtual void SetSenderText(const std::string& text, TObject* sender) = 0;
};

// Finds a file by name in a folder tree and lets the user pick one of the hits.
struct IebFileFinder : IInterface {
  static constexpr TGUID IID = MakeGUID("{B72A7620-DE57-11D2-8F2E-DCDB05C10000}");
  using Parent = IInterface;
  virtual bool Execute(const std::string& folder) = 0;
  virtual bool GetAskUser() = 0;
  virtual std::string GetDialogCaption() = 0;
  virtual const TStringList& GetFileMatches() = 0;
  virtual std::string GetFilename() = 0;
  virtual bool GetFound() = 0;
  virtual std::string GetSelectedFile() = 0;
  virtual void SetAskUser(bool value) = 0;
  virtual void SetDialogCaption(const std::string& caption) = 0;
  virtual void SetFilename(const std::string& fileName) = 0;
};

// A modal choice from a list: the index chosen, or -1.
struct IebPopup : IInterface {
  static constexpr TGUID IID = MakeGUID("{3B37ABE0-FF4B-11D2-8F2E-CCFD07C10000}");
  using Parent = IInterface;
  virtual int32_t SelectFromTStrings(const TStringList& strings, const std::string& caption) = 0;
};

struct IebResource : IInterface {
  static constexpr TGUID IID = MakeGUID("{02D0B2C0-C404-11D1-9376-0080C7ABAE92}");
  using Parent = IInterface;
  virtual void GetBitmap(TBitmap& bitmap, int32_t index) = 0;
  virtual std::string GetString(int32_t number) = 0;
};

// The logged-in user, implemented by the login providers of the transport.
struct IebLogin : IInterface {
  static constexpr TGUID IID = MakeGUID("{F1F276F8-9E24-4F2E-BA66-3E0CA747F9B9}");
  using Parent = IInterface;
  virtual std::string GetUserName() = 0;
  virtual std::string GetPassword() = 0;
  virtual bool GetLoggedIn() = 0;
  // A bit set compared with the rights masks of configuration pages.
  virtual uint32_t GetUserLevel() = 0;
};

// What IFramework::GetLoginSecurity asks of the login; no login class
// implements it, so the request fails with EIntfCastError.
struct IebLoginSecurity : IInterface {
  static constexpr TGUID IID = MakeGUID("{95236F80-000D-11D5-88D3-0010A497C634}");
  using Parent = IInterface;
};

// The configuration editor: pages are frame classes known by name.
struct IEditConfig : IInterface {
  static constexpr TGUID IID = MakeGUID("{9BFD5B00-B4CF-11D5-88ED-0010A497C634}");
  using Parent = IInterface;
  virtual bool EditAll() = 0;
  // The item's index: the new one's, or the listed one's when the frame class is there already.
  virtual int32_t AddItem(const std::string& frameClassName, const std::string& caption, uint32_t rights,
                          TObject* data) = 0;
  virtual bool EditItem(const std::string& frameClassName) = 0;
};

// The post-code lookup service.
struct IPostCode : IInterface {
  static constexpr TGUID IID = MakeGUID("{AC260896-1914-410D-B00B-1111841DD55A}");
  using Parent = IInterface;
};

// The help service.
struct IProvideHelp : IInterface {
  static constexpr TGUID IID = MakeGUID("{7A9E8580-B77A-11D5-88ED-0010A497C634}");
  using Parent = IInterface;
  virtual void ShowHelp(const std::string& name) = 0;
  // Shows the document that source writes into a stream.
  virtual void ShowHelpStream(const std::function<void(TStream&)>& source) = 0;
  virtual void LoadDocument(const std::string& name, TStream& stream) = 0;
};
