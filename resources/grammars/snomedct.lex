# Tokens of SNOMED CT compositional expressions. The ids are the token
# codes of the expression parser table (resources/grammars/snomedct.y);
# 51, white space, never reaches the parser. A bar switches between the
# main list and the term list, where everything up to the next bar is one
# term. Vertical tab (11) is no white space.
%list main
51 discard [\b\t\n\f\r ]+
52 switch term "|"
53 "{"
54 "}"
55 "("
56 ")"
57 "+"
58 [1-9][0-9]{5,}
59 ","
60 "="
61 ":"
%list term
52 switch main "|"
62 [^|]+
