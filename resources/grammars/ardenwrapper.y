/* Rule-module wrapper files: one or more modules, each a maintenance, a
   library and a knowledge section and "END:". The rules are numbered in
   the order they appear (1 to 35); the reader's reduce actions are keyed by
   these numbers, so keep the order. Token codes are those of the wrapper
   lexer. */
%token COMMENT 51 "COMMENT"
%token WHITESPACE 52 "WHITESPACE"
%token ID 53 "ID"
%token INTEGER 54 "INTEGER"
%token REAL 55 "REAL"
%token STRING1 56 "STRING1"
%token STRING2 57 "STRING2"
%token PUNCTUATION 58 "PUNCTUATION"
%token SLOTEND 59 ";;"
%token COLON 60 ":"
%token END 61 "END:"
%token MAINTENANCE 62 "MAINTENANCE:"
%token LIBRARY 63 "LIBRARY:"
%token KNOWLEDGE 64 "KNOWLEDGE:"
%token TYPE 65 "TYPE:"
%token DATA 66 "DATA:"
%token PRIORITY 67 "PRIORITY:"
%token EVOKE 68 "EVOKE:"
%token LOGIC 69 "LOGIC:"
%token ACTION 70 "ACTION:"
%token URGENCY 71 "URGENCY:"
%token STRCONSTANT 72 "STRCONSTANT"
%start wrapperFile
%expect 0
%%
wrapperFile
  : optSpace wrapperModules                          /* 1 */
  ;
wrapperModules
  : wrapperModules wrapperModule                     /* 2 */
  | wrapperModule                                    /* 3 */
  ;
wrapperModule
  : maintenanceSection librarySection knowledgeSection "END:" optSpace  /* 4 */
  ;
maintenanceSection
  : maintenanceKeyword optSpace slotList             /* 5 */
  ;
maintenanceKeyword
  : "MAINTENANCE:"                                   /* 6 */
  ;
librarySection
  : libraryKeyword optSpace slotList                 /* 7 */
  ;
libraryKeyword
  : "LIBRARY:"                                       /* 8 */
  ;
slotList
  : slotList slot                                    /* 9 */
  | %empty                                           /* 10 */
  ;
slot
  : "ID" ":" slotText ";;" optSpace                  /* 11 */
  ;
slotText
  : slotText slotTextItem                            /* 12 */
  | %empty                                           /* 13 */
  ;
slotTextItem
  : "ID"                                             /* 14 */
  | "INTEGER"                                        /* 15 */
  | "REAL"                                           /* 16 */
  | "STRING1"                                        /* 17 */
  | "STRING2"                                        /* 18 */
  | "PUNCTUATION"                                    /* 19 */
  | ":"                                              /* 20 */
  | "WHITESPACE"                                     /* 21 */
  | "COMMENT"                                        /* 22 */
  ;
optSpace
  : "WHITESPACE"                                     /* 23 */
  | %empty                                           /* 24 */
  ;
knowledgeSection
  : knowledgeKeyword optSpace typeSlot dataSlot prioritySlot evokeSlot logicSlot actionSlot urgencySlot  /* 25 */
  ;
knowledgeKeyword
  : "KNOWLEDGE:"                                     /* 26 */
  ;
typeSlot
  : "TYPE:" slotText ";;" optSpace                   /* 27 */
  ;
dataSlot
  : "DATA:" slotText ";;" optSpace                   /* 28 */
  ;
prioritySlot
  : "PRIORITY:" slotText ";;" optSpace               /* 29 */
  | %empty                                           /* 30 */
  ;
evokeSlot
  : "EVOKE:" slotText ";;" optSpace                  /* 31 */
  ;
logicSlot
  : "LOGIC:" slotText ";;" optSpace                  /* 32 */
  ;
actionSlot
  : "ACTION:" slotText ";;" optSpace                 /* 33 */
  ;
urgencySlot
  : "URGENCY:" slotText ";;" optSpace                /* 34 */
  | %empty                                           /* 35 */
  ;
%%
