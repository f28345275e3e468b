/* XML-lite grammar: a declaration and further processing instructions, an
   optional DOCTYPE, one root element with attributes, nested elements, text
   and comments, and comments around the root. The production numbers are
   those of the reduce actions in framework/xmllite.cpp. */

%token ID 52
%token STR 53
%token COMMENT_START 54
%token LT 55
%token GT 56
%token END_TAG_START 57
%token EMPTY_TAG_END 58
%token PI_START 59
%token PI_END 60
%token EQ 61
%token COLON 62
%token UTFENC 63
%token DOCTYPE_START 64
%token MARKUP 65
%token MARKUP1 68
%token COMMENT_END 69
%token COMMENT 70
%token DOCTYPE_CONTENT 71

%start document

%%
document      : prolog misc element misc                          /* 1 */
              ;
element       : start_tag content end_tag                         /* 2 */
              | empty_element_tag                                 /* 3 */
              | start_tag end_tag                                 /* 4 */
              ;
start_tag     : LT name attribute_list_option GT                  /* 5 */
              ;
empty_element_tag : LT name attribute_list_option EMPTY_TAG_END   /* 6 */
              ;
end_tag       : END_TAG_START name GT                             /* 7 */
              ;
content       : content item                                      /* 8 */
              | item                                              /* 9 */
              ;
item          : MARKUP                                            /* 10 */
              | element                                           /* 11 */
              | comment                                           /* 12 */
              | processing_instruction                            /* 13 */
              ;
name          : qualified_name                                    /* 14 */
              ;
qualified_name : prefix COLON local_name                          /* 15 */
              | local_name                                        /* 16 */
              ;
local_name    : ID                                                /* 17 */
              ;
prefix        : ID                                                /* 18 */
              ;
attribute_list_option : attribute_list                            /* 19 */
              | %empty                                            /* 20 */
              ;
attribute_list : attribute_list attribute                         /* 21 */
              | attribute                                         /* 22 */
              ;
attribute     : attribute_name EQ value                           /* 23 */
              ;
attribute_name : qualified_name                                   /* 24 */
              ;
value         : STR                                               /* 25 */
              ;
prolog        : byte_order_mark_option processing_instructions doctype  /* 26 */
              | byte_order_mark_option processing_instructions    /* 27 */
              | byte_order_mark_option                            /* 28 */
              ;
processing_instructions : processing_instructions processing_instruction  /* 29 */
              | processing_instruction                            /* 30 */
              ;
doctype       : DOCTYPE_START DOCTYPE_CONTENT GT                  /* 31 */
              ;
byte_order_mark_option : UTFENC                                   /* 32 */
              | %empty                                            /* 33 */
              ;
processing_instruction : PI_START ID attribute_list_option PI_END /* 34 */
              ;
misc          : misc comment                                      /* 35 */
              | %empty                                            /* 36 */
              | MARKUP                                            /* 37 */
              ;
comment       : COMMENT_START COMMENT COMMENT_END                 /* 38 */
              | COMMENT_START COMMENT_END                         /* 39 */
              ;
