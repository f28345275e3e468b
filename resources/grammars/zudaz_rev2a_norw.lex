# ZUDAZ 1.1 tokens. The ids are the terminals of the ZUDAZ 1.1 parser table
# (zudaz_rev2a_norw.y) and the keys of the compiler's token names, so they
# never change. Rules of the same length: the earlier wins, so every keyword
# and operator comes before ID.
%define DIGIT [0-9]
%define LETTER [A-Za-z]
%define EXP [Ee] [+\-]? {DIGIT}+

%list main
51  discard               [\t\n\f\r ]+
52  discard               "--" [^\n]*
53  discard push comment  "/*"
54                        ":"
55                        ","
56                        "#"
57                        "{"
58                        "}"
59                        ".."
60                        "("
61                        ")"
62                        "::"
63                        "."
64                        "["
65                        "]"
66                        "|"
67                        ";"
# 68 (DECIMAL_LITERAL) is a token of the parser table that no rule produces.
# An exponent of its own: no production takes it, so "e-1" after an
# operator is a syntax error rather than an identifier and a subtraction.
69                        [Ee] [+\-] {DIGIT}+
70                        {DIGIT}+
# A real needs its point; an exponent only follows the point ("1e5" is the
# integer 1 and the identifier e5).
71                        {DIGIT}+ "." {DIGIT}* ({EXP})? | "." {DIGIT}+ ({EXP})?
# Strings close on their line with their own quote; no escapes here.
72                        "\"" [^"\n\r]* "\"" | "'" [^'\n\r]* "'"
74                        "[#"
75                        "Bag"
76                        "Enum"
77                        "Sequence"
78                        "Set"
79                        "Self"
80                        "Tuple"
81                        "and" | "&"
82                        "->"
83                        "def" | "Def"
84                        "/"
85                        "factory"
86                        "false" | "False"
87                        "="
88                        ">="
89                        ">"
90                        "div"
91                        "iterate"
92                        "join"
93                        "<="
94                        "<"
95                        "max"
96                        "min"
97                        "-"
98                        "mod"
99                        "<>" | "!="
100                       "not" | "!"
101                       "or"
102                       "+"
103                       "*"
104                       "true" | "True"
105                       "unknown" | "Unknown"
106                       "xor" | "*|"
107                       "context" | "Context"
108                       "else"
109                       "endpackage" | "endPackage" | "EndPackage"
110                       "class" | "Class"
111                       "extends"
112                       "endif"
113                       "imports" | "Imports"
114                       "if" | "If"
115                       "let" | "Let"
116                       "package" | "Package"
117                       "then"
118                       "in"
119                       "null"
# A single "_" only between two letters or digits ("a_" and "a__b" stop
# before the "_", which starts no token).
73                        {LETTER} ([A-Za-z0-9] | _ [A-Za-z0-9])*

# Inside a block comment: comments do not nest, the first "*/" ends it.
%list comment
120 discard pop           "*/"
121 discard               [^*\n]+ | "*"
122 discard               \n
