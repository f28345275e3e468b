# XML-lite lexer: four expression lists. Tag mode reads markup; ">" and the
# other tag ends enter content mode, whose "<" tokens return to it; comment
# and DOCTYPE mode read up to their closing token.
%define LETTER [A-Za-z_]

%list tag
51  discard                 [\b\t\n\f\r ]+
52                          {LETTER}[A-Za-z0-9_.-]*
53                          \"[^\"]*\" | '[^']*'
54  push comment            "<!--"
55                          "<"
56  push content            ">"
57                          "</"
58  push content            "/>"
59                          "<?"
60  push content            "?>"
61                          "="
62                          ":"
63                          "\xEF\xBB\xBF"
64  push doctype            "<!DOCTYPE"

%list content
# A single line feed (or carriage return) between markup is no text.
66  discard pop             \n
67  discard                 \r
65  pop                     [^<]+
55  pop                     "<"
57  pop                     "</"
59  pop                     "<?"
54  switch comment          "<!--"

%list comment
69  switch content          "-->"
# The longest text without "-->" that does not end in "-".
70                          ([^-] | -[^-] | --+[^>-])+

%list doctype
56  pop                     ">"
71                          [^>]+
