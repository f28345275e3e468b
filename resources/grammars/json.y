/* JSON text: one object or one array. The reader finds each rule's number
   by its symbols when it is compiled (framework/json/jsonreader.cpp), and a
   rule it has no action for stops its build. Token codes are those of the
   JSON lexer. The numbers below are bison's, for reading the report. */
%token STRING 52 "string"
%token NUMBER 53 "number"
%token LBRACE 54 "{"
%token COMMA 55 ","
%token RBRACE 56 "}"
%token COLON 57 ":"
%token LBRACKET 58 "["
%token RBRACKET 59 "]"
%token TRUE 60 "true"
%token FALSE 61 "false"
%token NULL 62 "null"
%start text
%%
text
  : object                          /* 1 */
  | array                           /* 2 */
  | error                           /* 3 */
  ;
member_list_option
  : member_list                     /* 4 */
  | %empty                          /* 5 */
  ;
member_list
  : member_list "," member          /* 6 */
  | member                          /* 7 */
  ;
object
  : "{" member_list_option "}"      /* 8 */
  ;
member
  : "string" ":" value              /* 9 */
  ;
item_list_option
  : item_list                       /* 10 */
  | %empty                          /* 11 */
  ;
item_list
  : item_list "," value             /* 12 */
  | value                           /* 13 */
  ;
array
  : "[" item_list_option "]"        /* 14 */
  ;
value
  : "string"                        /* 15 */
  | "number"                        /* 16 */
  | object                          /* 17 */
  | array                           /* 18 */
  | "true"                          /* 19 */
  | "false"                         /* 20 */
  | "null"                          /* 21 */
  ;
%%
