# Tokens of the framework ZUDAZ language "Zudaz_v3". The ids are the
# terminals of its parser table (zudaz_v3.y), the keys of the compiler's
# token names and of the editor's token classes, so they never change.
# 51 to 54 and 154 to 156 are dropped. Longest match; of rules matching the
# same length the earlier wins, so every reserved word comes before ID.
# Reserved words match without regard to case, written as byte classes.
%define DIGIT [0-9]

%list main
54  discard               [\b\t\n\f\r ]+
# A line comment takes its line feed: "--" at the very end of the text,
# without one, is two minus signs.
52  discard               "--" [^\n]* "\n"
51  discard               "//" [^\n]* "\n"
53  discard push comment  "/*"
56                        {DIGIT}+
# The exponent takes no sign: "2.5e-3" is 2.5, e, "-", 3.
57                        {DIGIT}+ "." {DIGIT}+ ([Ee] {DIGIT}+)?
# No escapes: the literal's action decodes its entities.
58                        "'" [^']* "'" | "\"" [^"]* "\""
59                        "+"
61                        "-"
62                        "*"
63                        "/"
64                        "="
65                        "."
66                        ".."
67                        "("
68                        ")"
69                        "["
70                        "]"
71                        "{"
72                        "}"
73                        ","
74                        ";"
75                        ":"
76                        "::"
77                        "<>" | "!="
78                        "<"
79                        ">"
80                        "<="
81                        ">="
82                        "->"
83                        "|"
84                        [Aa][Nn][Dd]
85                        [Oo][Rr]
86                        [Xx][Oo][Rr]
87                        [Nn][Oo][Tt]
88                        [Dd][Ii][Vv]
89                        [Mm][Oo][Dd]
90                        [Ss][Ee][Ll][Ee][Cc][Tt]
91                        [Rr][Ee][Jj][Ee][Cc][Tt]
92                        [Cc][Oo][Ll][Ll][Ee][Cc][Tt]
93                        [Ff][Oo][Rr][Aa][Ll][Ll]
94                        [Ee][Xx][Ii][Ss][Tt][Ss]
95                        [Ss][Ii][Zz][Ee]
96                        [Ii][Ss][Ee][Mm][Pp][Tt][Yy]
97                        [Nn][Oo][Tt][Ee][Mm][Pp][Tt][Yy]
98                        [Ss][Uu][Mm]
99                        [Rr][Ee][Vv][Ee][Rr][Ss][Ee]
100                       [Mm][Ii][Nn]
101                       [Mm][Aa][Xx]
102                       [Ff][Ll][Aa][Tt][Tt][Ee][Nn]
103                       [Ff][Ii][Rr][Ss][Tt]
104                       [Ll][Aa][Ss][Tt]
105                       [Aa][Vv][Ee][Rr][Aa][Gg][Ee]
106                       [Ss][Tt][Dd][Ee][Vv]
107                       [Vv][Aa][Rr][Ii][Aa][Nn][Cc][Ee]
108                       [Cc][Oo][Uu][Nn][Tt]
109                       [Ii][Nn][Cc][Ll][Uu][Dd][Ee][Ss]
110                       [Ii][Nn][Cc][Ll][Uu][Dd][Ii][Nn][Gg]
111                       [Ee][Xx][Cc][Ll][Uu][Dd][Ii][Nn][Gg]
112                       [Ii][Nn][Cc][Ll][Uu][Dd][Ee][Ss][Aa][Ll][Ll]
113                       [Ss][Oo][Rr][Tt][Bb][Yy]
114                       [Ii][Ss][Tt][Yy][Pp][Ee][Oo][Ff]
115                       [Aa][Ss][Tt][Yy][Pp][Ee]
116                       [Hh][Aa][Ss][Ii][Nn][Tt][Ee][Rr][Ff][Aa][Cc][Ee]
117                       [Ff][Ii][Rr][Ss][Tt][Nn]
118                       [Ll][Aa][Ss][Tt][Nn]
119                       [Ee][Ll][Ee][Mm][Aa][Tt]
120                       [Ii][Nn][Tt][Ee][Rr][Ss][Ee][Cc][Tt][Ii][Oo][Nn]
121                       [Uu][Nn][Ii][Oo][Nn]
122                       [Ii][Tt][Ee][Rr][Aa][Tt][Ee]
123                       [Jj][Oo][Ii][Nn]
124                       [Ll][Ee][Tt]
125                       [Ii][Ff]
126                       [Tt][Hh][Ee][Nn]
127                       [Ee][Ll][Ss][Ee]
128                       [Ee][Nn][Dd][Ii][Ff]
129                       [Cc][Oo][Nn][Cc][Ll][Uu][Dd][Ee]
130                       [Cc][Oo][Nn][Tt][Ii][Nn][Uu][Ee]
131                       [Cc][Oo][Nn][Tt][Ee][Xx][Tt]
132                       [Ff][Rr][Oo][Mm]
133                       [Ss][Ee][Tt]
134                       [Bb][Aa][Gg]
135                       [Ss][Ee][Qq][Uu][Ee][Nn][Cc][Ee]
136                       [Tt][Uu][Pp][Ll][Ee]
137                       [Ee][Nn][Uu][Mm]
138                       [Ii][Nn][Tt][Ee][Gg][Ee][Rr]
139                       [Ss][Tt][Rr][Ii][Nn][Gg]
140                       [Rr][Ee][Aa][Ll]
141                       [Bb][Oo][Oo][Ll][Ee][Aa][Nn]
142                       [Tt][Rr][Uu][Ee]
143                       [Ff][Aa][Ll][Ss][Ee]
144                       [Uu][Nn][Kk][Nn][Oo][Ww][Nn]
145                       [Mm][Oo][Dd][Uu][Ll][Ee]
146                       [Tt][Yy][Pp][Ee]
147                       [Cc][Ll][Aa][Ss][Ss]
148                       [Mm][Ee][Tt][Hh][Oo][Dd]
149                       [Ee][Xx][Tt][Ee][Nn][Dd][Ss]
150                       [Vv][Oo][Ii][Dd]
151                       [Pp][Rr][Oo][Pp][Ee][Rr][Tt][Yy]
# After the reserved words: "let" is one, "letter" an identifier.
55                        [A-Za-z_] [A-Za-z0-9_]*

# Block comments: everything up to "*/" is dropped; the end of the text
# inside one ends the text.
%list comment
154 discard pop           "*/"
155 discard               [^*\n]+ | "*"
156 discard               "\n"
