#pragma once
// TNativeHTML: an XHTML 1.0 Transitional page skeleton on the XML document
// model: "html" (with the namespace and xml:lang "en") holding "head" with
// a "style" element of type "text/css", and "body". The local SNOMED
// database writes its HTML results into it.
//
//   TNativeHTML page;
//   page.SetStyleText("body { color: #000; }");
//   page.Body()->AddChild("p")->SetText("Hello");
//   std::string html = page.GetHTMLText();
#include <cstdint>
#include <string>

#include "framework/xml/xmldoc.h"

class TNativeHTML : public TXMLDoc {
 public:
  TNativeHTML();

  // An empty document with the skeleton again.
  void Clear();
  std::string GetStyleText() const;
  void SetStyleText(const std::string& text);
  // The page's text; an empty style element is left out of the head.
  std::string GetHTMLText();

  TXMLNode* Head() const { return head_; }
  TXMLNode* Body() const { return body_; }

 private:
  void Build();

  TXMLNode* head_ = nullptr;
  TXMLNode* style_ = nullptr;
  TXMLNode* body_ = nullptr;
  int32_t counter_ = 0;
};
