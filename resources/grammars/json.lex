# JSON tokens. The ids are the token codes of the JSON parser table
# (resources/grammars/json.y).
%define HEX [0-9a-fA-F]
%define DIGIT [0-9]
%list main
51 discard [\t\n\f\r ]+
52 "\"" ( [^"\\] | \\ ( ["/\\bfnrt] | u {HEX}{4} ) )* "\""
53 "-"? ( "0" | [1-9] {DIGIT}* ) ( "." {DIGIT}+ )? ( [eE] ( "+" | "-" )? {DIGIT}+ )?
54 "{"
55 ","
56 "}"
57 ":"
58 "["
59 "]"
60 "true"
61 "false"
62 "null"
