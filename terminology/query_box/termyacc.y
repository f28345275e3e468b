%code requires {
class TTermParser;
}
%code {
// The query-box grammar: 24 productions, numbered as the reduce actions.
#include "terminology/query_box/termyacc.h"
#include "terminology/query_box/termparser.h"
#define YYMAXDEPTH kYaccStackLimit
#define YYINITDEPTH kYaccStackLimit
static int term_lex(TERM_STYPE* value, TTermParser& parser) { return parser.TermLexer().Next(value); }
static void term_error(TTermParser& parser, const char* message) { parser.SyntaxError(message); }
#define TEXT(n) parser.TermLexer().Kept(n)
}
%define api.pure full
%define api.prefix {term_}
%define api.token.prefix {TOK_}
%define api.value.type {int}
%parse-param {TTermParser& parser}
%lex-param {TTermParser& parser}
%token QUERY 257 SYNONYMOF 258 HASRELATION 259 WITHTARGET 260 TERMINOLOGY 261 TERMINOLOGYID 262
%token CHILDOF 263 PARENTOF 264 HASANCESTOR 265 HASDESCENDANT 266 TOPLEVELCONCEPT 267 INSUBSET 268
%token INEXTENSION 269 SEARCHPHRASE 270 IDENT 273 NOT 274 STRUCTURED 275 QUOTED 276
%expect 0
%%
query: QUERY '(' quote TERMINOLOGY quote ',' quote statements quote ')' { parser.Finished(); }
     | statements semicolon
     ;
statements: statement { parser.Stack().ApplyStatement(); }
          | statements ';' statement { parser.Stack().ApplyStatement(); }
          ;
statement: SYNONYMOF '[' operand ']' { parser.Stack().SetKind(1); }
         | TERMINOLOGYID '=' IDENT { parser.Stack().SetTerminologyId(TEXT($3)); }
         | negation HASRELATION '[' operand ']' WITHTARGET '[' operand ']' { parser.Stack().SetKind(3); }
         | negation CHILDOF '[' operand ']' { parser.Stack().SetKind(4); }
         | negation PARENTOF '[' operand ']' { parser.Stack().SetKind(5); }
         | negation HASANCESTOR '[' operand ']' { parser.Stack().SetKind(6); }
         | negation HASDESCENDANT '[' operand ']' { parser.Stack().SetKind(7); }
         | TOPLEVELCONCEPT '[' operand ']' { parser.Stack().SetKind(8); }
         | negation INSUBSET '[' operand ']' { parser.Stack().SetKind(9); }
         | negation INEXTENSION '[' operand ']' { parser.Stack().SetKind(10); }
         | SEARCHPHRASE '[' QUOTED ']' { parser.Stack().SetSearchPhrase(TEXT($3)); parser.Stack().SetKind(11); }
         | STRUCTURED { parser.Stack().SetKind(12); }
         ;
quote: %empty | '"' ;
semicolon: %empty | ';' ;
negation: %empty | NOT { parser.Stack().SetNegated(true); } ;
operand: %empty | IDENT { parser.Stack().Push(TEXT($1)); } ;
%%
int TTermParser::RunDriver() { return term_parse(*this); }
