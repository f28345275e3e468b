/* The ADL 1.1 grammar. Every action calls the builder; a production that
   sets no value of its own passes on the record of its last symbol (or, for
   empty rules and action points, of the symbol before), as the scanner's
   record flows on. */
%code requires {
#include "archetypes/reading/adlscanner.h"
class TADL11Parser;
// Every stack entry carries a whole token record. Declared here, not as
// api.value.type, so bison does not take it for trivially copyable: the
// stack never moves (its first size is its limit).
#define ADL11_STYPE TADLTokenValue
#define ADL11_STYPE_IS_DECLARED 1
}
%code {
#include "archetypes/model/archetype.h"
#include "archetypes/model/cadl.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/factory.h"
#include "archetypes/model/matches.h"
#include "archetypes/reading/adl11parser.h"
#include "platform/datetime.h"

#define YYMAXDEPTH kYaccStackLimit
#define YYINITDEPTH kYaccStackLimit

namespace {
int adl11_lex(TADLTokenValue* value, TADL11Parser& parser) {
  const int token = parser.Scanner().Next();
  *value = parser.Scanner().value;
  return token;
}
void adl11_error(TADL11Parser& parser, const char* message) { parser.SyntaxError(message); }

Ref<IADLFactory> F() { return GetADLFactory(); }
Ref<IArchetype> Archetype() {
  Ref<IArchetype> archetype;
  F()->GetArchetype(archetype);
  if (!archetype) throw Exception("No archetype has been read");
  return archetype;
}
void Leaf(const std::string& text, uint8_t type) {
  F()->SetValueText(text);
  F()->SetDataType(type);
  F()->NewdADLLeaf();
}
TADLTokenValue WithText(TADLTokenValue value, std::string text) {
  value.text = std::move(text);
  return value;
}
}  // namespace
}
%define api.pure full
%define api.prefix {adl11_}
%define api.token.prefix {T11_}
%parse-param {TADL11Parser& parser}
%lex-param {TADL11Parser& parser}

%token K_ARCHETYPE 258 K_SPECIALISE 259 K_ADL_VERSION 260 K_CONCEPT 261 K_DESCRIPTION 262 K_LANGUAGE 263
%token K_DEFINITION 264 K_ONTOLOGY 265 K_INVARIANT 266 K_MATCHES 267 K_IS_IN 268 K_OCCURRENCES 269
%token K_EXISTENCE 270 K_CARDINALITY 271 K_UNORDERED 272 K_ORDERED 273 K_UNIQUE 274 K_USE_NODE 275
%token K_USE_ARCHETYPE 276 K_ALLOW_ARCHETYPE 277 K_INCLUDE 278 K_EXCLUDE 279 K_EXISTS 280 K_FOR_ALL 281
%token K_TRUE 282 K_FALSE 283 K_C_QUANTITY 284 IDENTIFIER 285 INTEGER_VALUE 286 REAL_VALUE 287 BAD_REAL 288
%token STRING_VALUE 289 CHARACTER_VALUE 290 DATE_VALUE 291 DURATION_VALUE 292 REGEX_VALUE 293 CODE 294
%token TERMINOLOGY_ID 295 TERM_REFERENCE 296 INVARIANT_TEXT 297 DOT_DOT 298 OPEN_BRACKET 299
%token CLOSE_BRACKET 300 GE 301 LE 302 NE 303 GT 304 LT 305 DATE_YMD 306 DATE_YM_OPT_D 307
%token DATE_Y_OPT_MD 308 DATE_Y_OPT_M_NO_D 309 TIME_HMS 310 TIME_HM_NO_S 311 TIME_H_OPT_MS 312
%token DATE_TIME_FULL 313 DATE_TIME_OPT_S 314 DATE_TIME_NO_S 315 DATE_TIME_OPT_M_NO_S 316
%token DATE_TIME_OPT_ALL 317
/* One string between angle brackets is the single form (shift), and a
   use_node path goes on while a step follows (shift). */
%expect 2
%%
archetype: header specialise_clause concept_section description_section definition_section ontology_section
    { std::unique_ptr<TdADL> ontology = F()->TakedADL();
      if (ontology) Archetype()->SetOntology(Ref<IdADL>(ontology.release()));
      $$ = $6; }
  ;
header: K_ARCHETYPE version_clause IDENTIFIER { F()->CreateArchetype($3.text); $$ = $3; } ;
version_clause: %empty { $$ = $0; }
  | '(' K_ADL_VERSION '=' REAL_VALUE ')' { F()->SetVersion(FormatADLReal($4.real)); $$ = $5; }
  ;
specialise_clause: %empty { $$ = $0; }
  | K_SPECIALISE IDENTIFIER { Archetype()->SetSpecialise($2.text); $$ = $2; }
  ;
concept_section: K_CONCEPT { F()->PushReferenceList(); $$ = $1; } reference
    { Archetype()->SetConcept(Ref<IReferenceList>(F()->PopReferenceList().release())); $$ = $3; }
  ;
reference: OPEN_BRACKET { F()->SetTerminologyId(""); $$ = $1; } terminology_prefix code_list CLOSE_BRACKET
    { std::string id; F()->GetTerminologyId(id);
      if (TReferenceList* list = F()->CurrentReferenceList()) list->SetNamespace(id);
      $$ = $5; }
  ;
reference_list: { F()->PushReferenceList(); $$ = $0; } reference { $$ = WithText($2, $2.text); }
  | reference_list ',' reference { $$ = WithText($3, $1.text + "," + $3.text); }
  ;
terminology_prefix: %empty { $$ = WithText($0, ""); }
  | TERMINOLOGY_ID { F()->SetTerminologyId($1.text); $$ = $1; }
  ;
code_list: %empty { $$ = $0; }
  | CODE { F()->CurrentReferenceList()->Add($1.text); $$ = $1; }
  | code_list ',' CODE { F()->CurrentReferenceList()->Add($3.text); $$ = WithText($3, $1.text + "," + $3.text); }
  ;
description_section: %empty { $$ = $0; }
  | K_DESCRIPTION { F()->NewdADL(); $$ = $1; } attributes { $$ = $1; }
  /* An archetype without a description writes the keyword alone. */
  | K_DESCRIPTION { $$ = $1; }
  ;
definition_section: K_DEFINITION
    { std::unique_ptr<TdADL> description = F()->TakedADL();
      if (!description) description.reset(new TdADL(static_cast<IInterface*>(Archetype().get())));
      Archetype()->SetDescription(Ref<IdADL>(description.release()));
      F()->NewcADL();
      $$ = $1; }
    cadl_objects
    { Archetype()->SetDefinition(Ref<IcADL>(F()->TakecADL().release())); $$ = $3; }
  ;
ontology_section: K_ONTOLOGY { F()->NewdADL(); $$ = $1; } attributes { $$ = $1; }
  | K_ONTOLOGY { F()->NewdADL(); $$ = $1; }
  ;
attributes: attribute { F()->EnddADLStatement(); $$ = $1; }
  | attributes separator attribute { F()->EnddADLStatement(); $$ = $3; }
  ;
separator: ';' { $$ = $1; }
  | %empty { $$ = $0; }
  ;
attribute: attribute_name '=' '<' STRING_VALUE '>' { Leaf($4.text, kDataText); $$ = $5; }
  | attribute_name '=' '<' INTEGER_VALUE '>' { Leaf(std::to_string($4.integer), kDataInteger); $$ = $5; }
  | attribute_name '=' '<' REAL_VALUE '>' { Leaf(FormatADLReal($4.real), kDataReal); $$ = $5; }
  | attribute_name '=' '<' attributes '>' { F()->SetDataType(kDataNested); $$ = $5; }
  | attribute_name '=' '<' DATE_VALUE '>' { Leaf(DateTimeToStr($4.date), kDataDate); $$ = $5; }
  | attribute_name '=' '<' '>' { Leaf("", kDataText); $$ = $4; }
  | attribute_name '=' '<' string_list '>' { Leaf($4.text, kDataStringList); $$ = $5; }
  | attribute_name '=' '<' TERM_REFERENCE '>' { Leaf($4.text, kDataTermReference); $$ = $5; }
  | attribute_name '=' '<' reference_list '>' { Leaf($4.text, kDataReferences); $$ = $5; }
  | attribute_name { Leaf($1.text, kDataNone); $$ = $1; }
  ;
attribute_name: IDENTIFIER '(' string_list ')' { F()->PushdADLNodeName($1.text, $3.text, kNodeNameStringList); $$ = $4; }
  | IDENTIFIER '(' REAL_VALUE ')' { F()->PushdADLNodeName($1.text, FormatADLReal($3.real), kNodeNameExtended); $$ = $4; }
  | IDENTIFIER '(' integer_list ')' { F()->PushdADLNodeName($1.text, $3.text, kNodeNameIntegerList); $$ = $4; }
  | IDENTIFIER '(' IDENTIFIER ')' { F()->PushdADLNodeName($1.text, $3.text, kNodeNameReadPlain); $$ = $4; }
  | IDENTIFIER { F()->PushdADLNodeName($1.text, "", kNodeNamePlain); $$ = $1; }
  ;
integer_list: INTEGER_VALUE { F()->AddInteger($1.integer); $$ = WithText($1, std::to_string($1.integer)); }
  | integer_list ',' INTEGER_VALUE
    { F()->AddInteger($3.integer); $$ = WithText($3, $1.text + "," + std::to_string($3.integer)); }
  ;
string_list: STRING_VALUE { F()->AddString($1.text); $$ = $1; }
  | string_list ',' STRING_VALUE { F()->AddString($3.text); $$ = WithText($3, $1.text + "," + $3.text); }
  ;
cadl_objects: cadl_object { F()->EndcADLStatement(); $$ = $1; }
  | cadl_objects separator cadl_object { F()->EndcADLStatement(); $$ = $3; }
  ;
cadl_object: IDENTIFIER
      { F()->PushcADLStackItem(); F()->PushcADLStatement($1.text, kcADLPlain); F()->PushReferenceList(); $$ = $1; }
    optional_reference { F()->Reset(); $$ = $3; }
    occurrences_clause { F()->Reset(); $$ = $5; }
    cardinality_clause { F()->Reset(); $$ = $7; }
    matches_clause { $$ = $1; }
  | K_USE_NODE { F()->PushcADLStackItem(); F()->PushReferenceList(); $$ = $1; } node_path
    { F()->CreateMatch(mtUseNode, ""); F()->PushcADLStatement("USE_NODE", kcADLUseNode); F()->Reset(); $$ = $3; }
  | K_USE_ARCHETYPE { F()->PushcADLStackItem(); $$ = $1; } IDENTIFIER
      { F()->PushcADLStatement($3.text, kcADLUseArchetype); F()->PushReferenceList(); $$ = $3; }
    optional_reference { F()->Reset(); $$ = $5; }
    occurrences_clause { F()->Reset(); $$ = $7; }
    cardinality_clause { F()->Reset(); $$ = $9; }
    matches_clause { $$ = $1; }
  ;
invariant_clause: %empty { $$ = $0; }
  | K_INVARIANT INVARIANT_TEXT { F()->SetInvariant($2.text); $$ = $2; }
  ;
matches_clause: %empty { $$ = $0; }
  | K_MATCHES '{' constraint invariant_clause '}' { $$ = $5; }
  ;
cardinality_clause: %empty { $$ = $0; }
  | K_CARDINALITY K_MATCHES { F()->SetCardinalityFlags(0); F()->SetOccurrencesMode(0); $$ = $2; }
    '{' occurrence_range invariant_clause '}' { $$ = $1; }
  ;
occurrences_clause: %empty { $$ = $0; }
  | K_OCCURRENCES K_MATCHES { F()->SetCardinalityFlags(0); F()->SetOccurrencesMode(1); $$ = $2; }
    '{' occurrence_range invariant_clause '}' { $$ = $1; }
  ;
occurrence_range: INTEGER_VALUE { F()->SetOccurrences(0, $1.integer, 0); $$ = $1; }
  | integer_values list_flags { F()->SetOccurrences(1, 0, 0); $$ = $2; }
  /* One integer with flags is a one-entry list: the list form, as one
     integer without flags is the single form. */
  | INTEGER_VALUE flag_list { F()->AddInteger($1.integer); F()->SetOccurrences(1, 0, 0); $$ = $2; }
  | INTEGER_VALUE DOT_DOT INTEGER_VALUE list_flags { F()->SetOccurrences(2, $1.integer, $3.integer); $$ = $4; }
  | INTEGER_VALUE DOT_DOT '*' list_flags { F()->SetOccurrences(2, $1.integer, kOccurrencesUnbounded); $$ = $4; }
  | '*' list_flags { F()->SetOccurrences(2, 0, kOccurrencesUnbounded); $$ = $2; }
  ;
list_flags: %empty { $$ = $0; }
  | flag_list { $$ = $1; }
  ;
flag_list: ';' K_UNORDERED { F()->SetCardinalityFlags(1); $$ = $2; }
  | ';' K_UNIQUE { F()->SetCardinalityFlags(2); $$ = $2; }
  | ';' K_UNORDERED ';' K_UNIQUE { F()->SetCardinalityFlags(1 | 2); $$ = $4; }
  | ';' K_ORDERED { F()->SetCardinalityFlags(4); $$ = $2; }
  | ';' K_ORDERED ';' K_UNIQUE { F()->SetCardinalityFlags(2 | 4); $$ = $4; }
  ;
constraint: ordinal_list { F()->CreateMatch(mtOrdinalChoice, "TBA"); $$ = $1; }
  | '|' comparison INTEGER_VALUE '|' { F()->SetRealLow($3.integer); F()->CreateMatch(mtNumericalComparator, ""); $$ = $4; }
  | '|' comparison REAL_VALUE '|' { F()->SetRealLow($3.real); F()->CreateMatch(mtNumericalComparator, ""); $$ = $4; }
  | INTEGER_VALUE
    { F()->SetIntegerLow($1.integer); F()->SetIntegerHigh($1.integer); F()->CreateMatch(mtIntegerRange, ""); $$ = $1; }
  | integer_values { F()->CreateMatch(mtIntegerList, ""); $$ = $1; }
  | INTEGER_VALUE DOT_DOT INTEGER_VALUE
    { F()->SetIntegerLow($1.integer); F()->SetIntegerHigh($3.integer); F()->CreateMatch(mtIntegerRange, ""); $$ = $3; }
  | INTEGER_VALUE DOT_DOT '*'
    { F()->SetIntegerLow($1.integer); F()->SetIntegerHigh(kOccurrencesUnbounded); F()->CreateMatch(mtIntegerRange, ""); $$ = $3; }
  | '|' INTEGER_VALUE DOT_DOT INTEGER_VALUE '|'
    { F()->SetIntegerLow($2.integer); F()->SetIntegerHigh($4.integer); F()->CreateMatch(mtIntegerRange, ""); $$ = $5; }
  | '|' INTEGER_VALUE DOT_DOT '*' '|'
    { F()->SetIntegerLow($2.integer); F()->SetIntegerHigh(kOccurrencesUnbounded); F()->CreateMatch(mtIntegerRange, ""); $$ = $5; }
  | string_list { F()->CreateMatch(mtStringlist, $1.text); $$ = $1; }
  | cadl_objects { $$ = $1; }
  | REAL_VALUE { F()->SetRealLow($1.real); F()->SetRealHigh($1.real); F()->CreateMatch(mtExtendedrange, ""); $$ = $1; }
  | real_list { F()->CreateMatch(mtExtendedList, ""); $$ = $1; }
  | '|' REAL_VALUE DOT_DOT REAL_VALUE '|'
    { F()->SetRealLow($2.real); F()->SetRealHigh($4.real); F()->CreateMatch(mtExtendedrange, ""); $$ = $5; }
  /* A real bound without a fraction is written bare ("|0.5..2|"), so an
     integer bound reads back as the real it was. */
  | '|' REAL_VALUE DOT_DOT INTEGER_VALUE '|'
    { F()->SetRealLow($2.real); F()->SetRealHigh($4.integer); F()->CreateMatch(mtExtendedrange, ""); $$ = $5; }
  | '|' INTEGER_VALUE DOT_DOT REAL_VALUE '|'
    { F()->SetRealLow($2.integer); F()->SetRealHigh($4.real); F()->CreateMatch(mtExtendedrange, ""); $$ = $5; }
  | '*' { F()->CreateMatch(mtAny, "*"); $$ = $1; }
  | REGEX_VALUE { F()->CreateMatch(mtRegex, $1.text); $$ = $1; }
  | K_TRUE { F()->CreateMatch(mtBoolean, "TRUE"); $$ = $1; }
  | K_FALSE { F()->CreateMatch(mtBoolean, "FALSE"); $$ = $1; }
  | K_TRUE ',' K_FALSE { F()->CreateMatch(mtBoolean, "TRUE, FALSE"); $$ = $3; }
  | CHARACTER_VALUE { F()->CreateMatch(mtCharacter, $1.text); $$ = $1; }
  | DATE_YMD { F()->CreateMatch(mtDate, "FULL"); $$ = $1; }
  | DATE_YM_OPT_D { F()->CreateMatch(mtDate, "MONTH"); $$ = $1; }
  | DATE_Y_OPT_M_NO_D { F()->CreateMatch(mtDate, "NODAY"); $$ = $1; }
  | DATE_Y_OPT_MD { F()->CreateMatch(mtDate, "YEAR"); $$ = $1; }
  | TIME_HMS { F()->CreateMatch(mtDateTime, "TIME"); $$ = $1; }
  | TIME_HM_NO_S { F()->CreateMatch(mtDateTime, "NOSEC"); $$ = $1; }
  | TIME_H_OPT_MS { F()->CreateMatch(mtDateTime, "HOUR"); $$ = $1; }
  | DATE_TIME_FULL { F()->CreateMatch(mtDateTime, "FULL"); $$ = $1; }
  | DATE_TIME_OPT_S { F()->CreateMatch(mtDateTime, "MIN"); $$ = $1; }
  | DATE_TIME_NO_S { F()->CreateMatch(mtDateTime, "NOSEC"); $$ = $1; }
  | DATE_TIME_OPT_M_NO_S { F()->CreateMatch(mtDateTime, "HOUR"); $$ = $1; }
  | DATE_TIME_OPT_ALL { F()->CreateMatch(mtDateTime, "YEAR"); $$ = $1; }
  | DURATION_VALUE { F()->CreateMatch(mtDuration, $1.text); $$ = $1; }
  | '|' DURATION_VALUE '|' { F()->CreateMatch(mtDuration, $2.text); $$ = $3; }
  | { F()->PushReferenceList(); $$ = $0; } reference { F()->CreateMatch(mtReferenceSection, $2.text); $$ = $2; }
  ;
node_path: IDENTIFIER OPEN_BRACKET CODE CLOSE_BRACKET '/' { F()->NewNodeReference($1.text, $3.text); $$ = $5; }
  | node_path IDENTIFIER OPEN_BRACKET CODE CLOSE_BRACKET '/' { F()->AddNodeReference($2.text, $4.text); $$ = $6; }
  ;
ordinal_list: INTEGER_VALUE '|' OPEN_BRACKET terminology_prefix CODE CLOSE_BRACKET
    { F()->AddOrdinal($1.integer, $4.text, $5.text); $$ = $6; }
  | ordinal_list ',' INTEGER_VALUE '|' OPEN_BRACKET terminology_prefix CODE CLOSE_BRACKET
    { F()->AddOrdinal($3.integer, $6.text, $7.text); $$ = $8; }
  ;
optional_reference: %empty { $$ = $0; }
  | reference { $$ = $1; }
  ;
/* Lists of two or more: one number alone is the single form (an integer
   range, a real range, a single occurrence), so no reading is left open. */
integer_values: INTEGER_VALUE ',' INTEGER_VALUE { F()->AddInteger($1.integer); F()->AddInteger($3.integer); $$ = $3; }
  | integer_values ',' INTEGER_VALUE { F()->AddInteger($3.integer); $$ = $3; }
  ;
real_list: REAL_VALUE ',' REAL_VALUE { F()->AddReal($1.real); F()->AddReal($3.real); $$ = $3; }
  | real_list ',' REAL_VALUE { F()->AddReal($3.real); $$ = $3; }
  ;
comparison: GE { F()->SetOperator(0); $$ = $1; }
  | GT { F()->SetOperator(1); $$ = $1; }
  | LE { F()->SetOperator(2); $$ = $1; }
  | LT { F()->SetOperator(3); $$ = $1; }
  | NE { F()->SetOperator(4); $$ = $1; }
  ;
%%
int TADL11Parser::RunDriver() { return adl11_parse(*this); }
