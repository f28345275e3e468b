# Test grammar lexer: the calculator's tokens, with block comments in a
# pushed expression list and line comments.
%define DIGIT [0-9]

%list main
51  discard             [\t\n\f\r ]+
52  discard             "--" [^\n]*
53  discard push comment "/*"
70                      {DIGIT}+
102                     "+"
97                      "-"
103                     "*"
84                      "/"
105                     "^"
94                      "<"
60                      "("
61                      ")"
67                      ";"

%list comment
120 discard pop         "*/"
121 discard             [^*\n]+ | "*"
122 discard             \n
