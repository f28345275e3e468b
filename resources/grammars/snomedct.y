/* SNOMED CT compositional expressions: focus concepts joined by "+",
   refined after ":" by at most one run of ungrouped attributes and then
   groups in braces; an attribute value is a concept or a bracketed
   expression. The rules are numbered in the order they appear (1 to 16);
   the expression parser's reduce actions are keyed by these numbers, so
   keep the order. Token codes are those of the expression lexer. */
%token BAR 52 "|"
%token LBRACE 53 "{"
%token RBRACE 54 "}"
%token LPAREN 55 "("
%token RPAREN 56 ")"
%token PLUS 57 "+"
%token CONCEPTID 58
%token COMMA 59 ","
%token EQUALS 60 "="
%token COLON 61 ":"
%token TERM 62
%start expression
%expect 0
%%
expression
  : conceptgrp                            /* 1 */
  | conceptgrp ":" refinements            /* 2 */
  ;
conceptgrp
  : concept                               /* 3 */
  | conceptgrp "+" concept                /* 4 */
  ;
concept
  : CONCEPTID                             /* 5 */
  | CONCEPTID "|" TERM "|"                /* 6 */
  ;
refinements
  : attributegroups                       /* 7 */
  ;
attributegroups
  : attributegroup                        /* 8 */
  | attributeset                          /* 9 */
  | attributegroups attributegroup        /* 10 */
  ;
attributegroup
  : "{" attributeset "}"                  /* 11 */
  ;
attributeset
  : attribute                             /* 12 */
  | attributeset "," attribute            /* 13 */
  ;
attribute
  : concept "=" attributevalue            /* 14 */
  ;
attributevalue
  : "(" expression ")"                    /* 15 */
  | concept                               /* 16 */
  ;
