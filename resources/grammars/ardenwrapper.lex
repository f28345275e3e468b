# Rule-module wrapper (".mlm") tokens. The ids are the token codes of the
# wrapper parser table (resources/grammars/ardenwrapper.y). Nothing is
# discarded: slot texts are put together from every token between a slot's
# colon and its ";;". Keywords take their colon and match in any case; the
# longest match makes "data:" the keyword and "data :" an identifier.
%define LETTER [A-Za-z]
%define DIGIT [0-9]
%list main
51 "/*" [^\n]* "*/"
52 [\b\t\n\f\r ]+
53 {LETTER} [A-Za-z0-9_]* | "_" [A-Za-z0-9_]+
54 {DIGIT}+
55 {DIGIT}+ "." {DIGIT}+ ( [Ee] {DIGIT}+ )?
56 "\"" [^"]* "\""
57 "'" [^']* "'"
58 [!#$%&()*+,\-.<=>?\[\\\]^{|}~/;@_]
59 ";;"
60 ":"
61 [Ee][Nn][Dd] ":"
62 [Mm][Aa][Ii][Nn][Tt][Ee][Nn][Aa][Nn][Cc][Ee] ":"
63 [Ll][Ii][Bb][Rr][Aa][Rr][Yy] ":"
64 [Kk][Nn][Oo][Ww][Ll][Ee][Dd][Gg][Ee] ":"
65 [Tt][Yy][Pp][Ee] ":"
66 [Dd][Aa][Tt][Aa] ":"
67 [Pp][Rr][Ii][Oo][Rr][Ii][Tt][Yy] ":"
68 [Ee][Vv][Oo][Kk][Ee] ":"
69 [Ll][Oo][Gg][Ii][Cc] ":"
70 [Aa][Cc][Tt][Ii][Oo][Nn] ":"
71 [Uu][Rr][Gg][Ee][Nn][Cc][Yy] ":"
