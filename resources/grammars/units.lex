# Tokens of the units-of-measure language. The ids are the token codes of
# the units parser table (resources/grammars/units.y); 51 to 53 are skipped.
# A real has digits after its point, so "10^-3.m" is 10^-3 times m.
%define DIGIT [0-9]
%list main
51 discard "//" [^\n]*
52 discard "{" [^}]* "}"
53 discard [\b\t\f\r ]+
54 "\n"
55 [A-Za-z_][A-Za-z0-9_]*
56 {DIGIT}+
57 {DIGIT}+ "." {DIGIT}+ ( [eE] {DIGIT}+ )?
58 "\"" [^"]* "\""
59 "+"
60 "-"
61 "*"
62 "/"
63 "="
64 "."
65 "["
66 "]"
67 "("
68 ")"
69 ","
70 ";"
71 ":"
72 "^"
