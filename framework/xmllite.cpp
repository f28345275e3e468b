/*
 * A new document starts out with a declaration holding version 1.0.
 */
#include "framework/xmldoc.h"

struct TXMLLiteTables {};

TXMLDoc::TXMLDoc() : declaration_(std::make_unique<TXMLAttributeList>()) {
  declaration_->Add(std::make_unique<TXMLAttribute>("version", "1.0"));
}

TXMLDoc::~TXMLDoc() = default;
