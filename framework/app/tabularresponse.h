#pragma once
// What the thread manager needs of the HL7 tabular-response builder (TdmTBR)
// and of a message being built, as interfaces the HL7 processing installs
// over its own classes. Until it does, asking for one raises Exception
// "Nothing to implement tabular responses with" / "Nothing to implement
// message segments with".
//
//   SetTabularResponseFactory([] { return Ref<ITabularResponse>(new TTBRAdapter); });
//   Ref<ITabularResponse> reply = NewTabularResponse();
//   Ref<ITabularColumns> rdf = reply->BeginResponse("AA");
#include <cstddef>
#include <functional>
#include <string>

#include "platform/interface.h"

class TdmTBR;

// An RDF segment: RDF-1 and the repetitions of RDF-2.
struct ITabularColumns : IInterface {
  static constexpr TGUID IID = MakeGUID("{FC0885BE-F952-4B63-9398-3B9B5F0FA600}");
  using Parent = IInterface;
  virtual void SetColumnCount(const std::string& count) = 0;
  // Repetition (from 0) of RDF-2: segment field name, HL7 data type, maximum width.
  virtual void SetColumn(size_t repetition, const std::string& name, const std::string& type,
                         const std::string& width) = 0;
};

// An RDT segment: field index (from 0) of the row.
struct ITabularRow : IInterface {
  static constexpr TGUID IID = MakeGUID("{B6087265-AD83-484C-8909-4E24633E9F17}");
  using Parent = IInterface;
  virtual void SetField(size_t index, const std::string& text) = 0;
};

// A tabular response (message type TBR) with a message of its own.
struct ITabularResponse : IInterface {
  static constexpr TGUID IID = MakeGUID("{1F160B56-18C0-4F86-8423-4B10C2F39D51}");
  using Parent = IInterface;
  // Adds MSH, MSA (MSA-1 the acknowledgement code), QAK and RDF, no query
  // and no ERR; answers the RDF.
  virtual Ref<ITabularColumns> BeginResponse(const std::string& acknowledgementCode) = 0;
  // QAK-1 (query tag) and QAK-2 (query response status).
  virtual void SetQueryAcknowledgement(const std::string& tag, const std::string& status) = 0;
  virtual Ref<ITabularRow> AddRDT() = 0;
  // Closes the batch (once) and answers the whole message text.
  virtual std::string GetHL7MessageText() = 0;
};

// Segments appended to a message being built.
struct ITabularSegments : IInterface {
  static constexpr TGUID IID = MakeGUID("{6F364F0A-88CD-4925-B4C4-90E26C05F48A}");
  using Parent = IInterface;
  virtual Ref<ITabularColumns> AddRDF() = 0;
  virtual Ref<ITabularRow> AddRDT() = 0;
};

using TTabularResponseFactory = std::function<Ref<ITabularResponse>()>;
using TTabularSegmentsFactory = std::function<Ref<ITabularSegments>(TdmTBR& message)>;

// Installed by the HL7 processing; an empty factory removes it.
void SetTabularResponseFactory(TTabularResponseFactory factory);
void SetTabularSegmentsFactory(TTabularSegmentsFactory factory);

// A new response through the factory.
Ref<ITabularResponse> NewTabularResponse();
// The segment adder of the message through the factory.
Ref<ITabularSegments> TabularSegmentsOf(TdmTBR& message);
