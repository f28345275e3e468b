%code requires {
class TNestParser;
}
%code {
#include "platform/lexyacc/tests/nest.h"
#define YYMAXDEPTH kYaccStackLimit
#define YYINITDEPTH kYaccStackLimit
static int nest_lex(NEST_STYPE*, TNestParser& parser) { return parser.NestLexer().Next(); }
static void nest_error(TNestParser& parser, const char* message) { parser.SyntaxError(message); }
}
%define api.pure full
%define api.prefix {nest_}
%define api.token.prefix {TOK_}
%parse-param {TNestParser& parser}
%lex-param {TNestParser& parser}
%token IF WORD NUMBER STRING BAD
%expect 0
%%
list: %empty | list item ;
item: NUMBER { parser.trace += "N" + parser.NestLexer().value + " "; }
    | WORD { parser.trace += "W" + parser.NestLexer().value + " "; }
    | IF { parser.trace += "K "; }
    | STRING { parser.trace += "S" + parser.NestLexer().value + " "; }
    | '(' { parser.trace += "( "; } list ')' { parser.trace += ") "; }
    ;
%%
int TNestParser::RunDriver() { return nest_parse(*this); }
