/* The units-of-measure language: one definition a line, or one units
   text after "=" (ReadZudazUnits). The rules are numbered in the order they
   appear (1 to 25); the units parser's reduce
   actions are keyed by these numbers, so keep the order. Token codes are
   those of the units lexer. */
%token NL 54
%token ID 55
%token ICONST 56
%token RCONST 57
%token SCONST 58
%token PLUS 59 "+"
%token MINUS 60 "-"
%token STAR 61 "*"
%token SLASH 62 "/"
%token EQUAL 63 "="
%token DOT 64 "."
%token LBRACKET 65 "["
%token RBRACKET 66 "]"
%token LPAREN 67 "("
%token RPAREN 68 ")"
%token COMMA 69 ","
%token SEMICOLON 70 ";"
%token COLON 71 ":"
%token CARET 72 "^"
%start lines
%expect 0
%%
lines
  : lines NL line                   /* 1 */
  | line                            /* 2 */
  ;
line
  : units_definition                /* 3 */
  | substance_definition            /* 4 */
  | %empty                          /* 5 */
  ;
units_definition
  : name ":" expression             /* 6 */
  | name ":" expression ":" name    /* 7 */
  | name ":"                        /* 8 */
  ;
substance_definition
  : name "=" number                 /* 9 */
  ;
name
  : ID                              /* 10 */
  | SCONST                          /* 11 */
  ;
expression
  : expression "." factor           /* 12 */
  | expression "/" factor           /* 13 */
  | factor                          /* 14 */
  ;
factor
  : term "^" exponent               /* 15 */
  | term                            /* 16 */
  ;
exponent
  : ICONST                          /* 17 */
  | "-" ICONST                      /* 18 */
  ;
term
  : name                            /* 19 */
  | number name                     /* 20 */
  | number                          /* 21 */
  ;
number
  : ICONST                          /* 22 */
  | RCONST                          /* 23 */
  ;
line
  : "=" expression                  /* 24 */
  | "=" expression ":" name         /* 25 */
  ;
%%
