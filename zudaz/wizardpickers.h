#pragma once
// The pickers the template wizard's providers open, installed by the
// libraries that hold the windows (the terminology forms' registration), so
// that the wizard links no form. Without an installed picker a lookup finds
// nothing.
//
//   SetLOINCCodeSelector(&TfrmLOINCSearch::SelectLOINCCode);    // at registration
//   std::string code, name, units;
//   if (SelectLOINCCode(code, name, units)) ...                  // the "LOINC" provider
//   if (SelectSnomedConcept(code)) ...                           // the "SNOMED-CT" provider
#include <functional>
#include <string>

// True with the chosen code and the texts of its second and sixth columns.
using TLOINCCodeSelector = std::function<bool(std::string& code, std::string& secondColumn, std::string& sixthColumn)>;

// Replaces the installed picker; an empty one removes it.
void SetLOINCCodeSelector(TLOINCCodeSelector selector);
// Through the installed picker; false and three empty texts without one.
bool SelectLOINCCode(std::string& code, std::string& secondColumn, std::string& sixthColumn);

// True with the id of the chosen concept.
using TSnomedConceptSelector = std::function<bool(std::string& code)>;

// Replaces the installed picker; an empty one removes it.
void SetSnomedConceptSelector(TSnomedConceptSelector selector);
// Through the installed picker; false and an empty code without one.
bool SelectSnomedConcept(std::string& code);
