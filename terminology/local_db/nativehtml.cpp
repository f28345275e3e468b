/*
 * Builds the page skeleton at construction and again after Clear, keeping pointers to its nodes
 * for later calls. Reading the page with GetHTMLText can change it: an empty style element is
 * removed and its pointer nulled. SetStyleText then creates a new one when needed.
 */
#include "terminology/local_db/nativehtml.h"

namespace {

// The document type declaration of XHTML 1.0 Transitional.
constexpr const char* kXHTMLDocType =
    "html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\"";
constexpr const char* kXHTMLNamespace = "http://www.w3.org/1999/xhtml";

}  // namespace

TNativeHTML::TNativeHTML() { Build(); }

void TNativeHTML::Build() {
  TXMLNode* html = GetRoot();
  html->SetName("html");
  DocType = kXHTMLDocType;
  html->AddAttribute("xmlns", kXHTMLNamespace);
  html->AddAttribute("xml:lang", "en");
  head_ = html->AddChild("head");
  style_ = head_->AddChild("style");
  style_->AddAttribute("type", "text/css");
  body_ = html->AddChild("body");
}

void TNativeHTML::Clear() {
  TXMLDoc::Clear();
  // Build assigns all three again from the cleared document's root.
  head_ = style_ = body_ = nullptr;
  Build();
  counter_ = 0;
}

std::string TNativeHTML::GetStyleText() const { return style_ ? style_->GetText() : std::string(); }

void TNativeHTML::SetStyleText(const std::string& text) {
  // Null once GetHTMLText has dropped the empty element.
  if (!style_) {
    style_ = head_->AddChild("style");
    style_->AddAttribute("type", "text/css");
  }
  style_->SetText(text);
}

std::string TNativeHTML::GetHTMLText() {
  if (style_ && style_->GetText().empty()) {
    head_->RemoveChild(style_);
    style_ = nullptr;
  }
  return AsXML();
}
