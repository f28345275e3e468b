/* The framework ZUDAZ language "Zudaz_v3". Each alternative is one
   production, numbered in its comment; the compiler's reduce actions are
   keyed by these numbers, so keep every rule where it is. Production 0 is
   bison's own "$accept: program $end". Token ids are those of
   zudaz_v3.lex; UMINUS (60) is only the precedence of the prefix minus. */
%token ID 55
%token INTCONSTANT 56
%token REALCONSTANT 57
%token STRCONSTANT 58
%token PLUS 59 "+"
%token UMINUS 60
%token MINUS 61 "-"
%token TIMES 62 "*"
%token DIVIDE 63 "/"
%token EQUAL 64 "="
%token DOT 65 "."
%token DOTDOT 66 ".."
%token LPAREN 67 "("
%token RPAREN 68 ")"
%token LBRACKET 69 "["
%token RBRACKET 70 "]"
%token LBRACE 71 "{"
%token RBRACE 72 "}"
%token COMMA 73 ","
%token SEMICOLON 74 ";"
%token COLON 75 ":"
%token COLONCOLON 76 "::"
%token NEQ 77 "<>"
%token LT 78 "<"
%token GT 79 ">"
%token LEQ 80 "<="
%token GEQ 81 ">="
%token ARROW 82 "->"
%token BAR 83 "|"
%token AND 84 "and"
%token OR 85 "or"
%token XOR 86 "xor"
%token NOT 87 "not"
%token DIV 88 "div"
%token MOD 89 "mod"
%token SELECT 90 "select"
%token REJECT 91 "reject"
%token COLLECT 92 "collect"
%token FORALL 93 "forAll"
%token EXISTS 94 "exists"
%token SIZE 95 "size"
%token ISEMPTY 96 "isEmpty"
%token NOTEMPTY 97 "notEmpty"
%token SUM 98 "sum"
%token REVERSE 99 "reverse"
%token MIN 100 "min"
%token MAX 101 "max"
%token FLATTEN 102 "flatten"
%token FIRST 103 "first"
%token LAST 104 "last"
%token AVERAGE 105 "average"
%token STDEV 106 "stdev"
%token VARIANCE 107 "variance"
%token COUNT 108 "count"
%token INCLUDES 109 "includes"
%token INCLUDING 110 "including"
%token EXCLUDING 111 "excluding"
%token INCLUDESALL 112 "includesAll"
%token SORTBY 113 "sortBy"
%token ISTYPEOF 114 "isTypeOf"
%token ASTYPE 115 "asType"
%token HASINTERFACE 116 "hasInterface"
%token FIRSTN 117 "firstN"
%token LASTN 118 "lastN"
%token ELEMAT 119 "elemAt"
%token INTERSECTION 120 "intersection"
%token UNION 121 "union"
%token ITERATE 122 "iterate"
%token JOIN 123 "join"
%token LET 124 "let"
%token IF 125 "if"
%token THEN 126 "then"
%token ELSE 127 "else"
%token ENDIF 128 "endif"
%token CONCLUDE 129 "conclude"
%token CONTINUE 130 "continue"
%token CONTEXT 131 "context"
%token FROM 132 "from"
%token SET 133 "Set"
%token BAG 134 "Bag"
%token SEQUENCE 135 "Sequence"
%token TUPLE 136 "Tuple"
%token ENUM 137 "Enum"
%token INTEGER 138 "Integer"
%token STRING 139 "String"
%token REAL 140 "Real"
%token BOOLEAN 141 "Boolean"
%token TRUE 142 "true"
%token FALSE 143 "false"
%token UNKNOWN 144 "unknown"
%token MODULE 145 "module"
%token TYPE 146 "type"
%token CLASS 147 "class"
%token METHOD 148 "method"
%token EXTENDS 149 "extends"
%token VOID 150 "void"
%token PROPERTY 151 "property"

/* Loosest first; every two-operand operator associates to the left. */
%left OR XOR
%left AND
%left EQUAL NEQ
%left LT GT LEQ GEQ
%left PLUS MINUS
%precedence UMINUS
%left TIMES DIVIDE DIV MOD
%precedence NOT

%start program
/* A statement has no terminator, so its value takes what may follow: a
   "(" after a name calls it, a "-" after a context source subtracts. */
%expect 2
%%
program: moduleItems programBody ; /* 1 */
programBody: block ; /* 2 */
scopedBlock: scopeOpen block scopeClose ; /* 3 */
scopeOpen: %empty ; /* 4 */
scopeClose: %empty ; /* 5 */
block: statementList optResult ; /* 6 */
statementList: statementList statement ; /* 7 */
statementList: %empty ; /* 8 */
optResult: expression ; /* 9 */
optResult: %empty ; /* 10 */
statement: letStatement ; /* 11 */
statement: contextStatement ; /* 12 */
letStatement: LET ID optTypeSpec "=" expression ; /* 13 */
contextStatement: CONTEXT ID optTypeSpec FROM contextSource ; /* 14 */
contextSource: expression ; /* 15 */
typeSpec: namedType ; /* 16 */
typeSpec: primitiveType ; /* 17 */
typeSpec: collectionKind "(" typeSpec ")" ; /* 18 */
typeSpec: tupleType ; /* 19 */
typeSpec: enumType ; /* 20 */
primitiveType: INTEGER ; /* 21 */
primitiveType: STRING ; /* 22 */
primitiveType: REAL ; /* 23 */
primitiveType: BOOLEAN ; /* 24 */
typeArgument: namedType ; /* 25 */
typeArgument: primitiveType ; /* 26 */
collectionKind: SET ; /* 27 */
collectionKind: BAG ; /* 28 */
collectionKind: SEQUENCE ; /* 29 */
tupleType: TUPLE "(" tupleTypeParts ")" ; /* 30 */
tupleTypeParts: tupleTypeParts "," tupleTypePart ; /* 31 */
tupleTypeParts: tupleTypePart ; /* 32 */
tupleTypePart: ID ":" typeSpec ; /* 33 */
enumType: ENUM "(" enumValues ")" ; /* 34 */
enumValues: enumValues "," enumValue ; /* 35 */
enumValues: enumValue ; /* 36 */
enumValue: ID ; /* 37 */
namedType: dottedName ; /* 38 */
dottedName: dottedName "." ID ; /* 39 */
dottedName: ID ; /* 40 */
expression: expression AND expression ; /* 41 */
expression: expression OR expression ; /* 42 */
expression: expression XOR expression ; /* 43 */
expression: expression "=" expression ; /* 44 */
expression: expression "<>" expression ; /* 45 */
expression: expression "<" expression ; /* 46 */
expression: expression ">" expression ; /* 47 */
expression: expression "<=" expression ; /* 48 */
expression: expression ">=" expression ; /* 49 */
expression: expression "+" expression ; /* 50 */
expression: expression "-" expression ; /* 51 */
expression: expression "*" expression ; /* 52 */
expression: expression "/" expression ; /* 53 */
expression: expression DIV expression ; /* 54 */
expression: expression MOD expression ; /* 55 */
expression: "-" expression %prec UMINUS ; /* 56 */
expression: NOT expression ; /* 57 */
expression: primary ; /* 58 */
expression: IF expression THEN scopedBlock ELSE scopedBlock ENDIF ; /* 59 */
primary: postfix ; /* 60 */
primary: "(" expressionList ")" ; /* 61 */
primary: literal ; /* 62 */
postfix: ID ; /* 63 */
postfix: postfix "." ID ; /* 64 */
postfix: postfix "." SIZE "(" ")" ; /* 65 */
postfix: postfix "(" optArguments ")" ; /* 66 */
postfix: collectionCall ; /* 67 */
postfix: iterateCall ; /* 68 */
postfix: postfix "[" expression "]" ; /* 69 */
postfix: postfix "." ISTYPEOF "(" typeArgument ")" ; /* 70 */
postfix: postfix "." ASTYPE "(" typeArgument ")" ; /* 71 */
postfix: postfix "." HASINTERFACE "(" typeArgument ")" ; /* 72 */
iterateCall: iterateHead expression ")" ; /* 73 */
iterateHead: arrowTarget ITERATE "(" iteratorName optTypeSpec "," accumulatorName optTypeSpec "=" expression "|" ; /* 74 */
optTypeSpec: ":" typeSpec ; /* 75 */
optTypeSpec: %empty ; /* 76 */
iteratorName: ID ; /* 77 */
accumulatorName: ID ; /* 78 */
collectionCall: queryHead "(" expression ")" ; /* 79 */
collectionCall: queryWithIterator expression ")" ; /* 80 */
collectionCall: listArgCall ; /* 81 */
collectionCall: integerArgCall ; /* 82 */
collectionCall: noArgCall ; /* 83 */
collectionCall: elementArgCall ; /* 84 */
collectionCall: setOperationCall ; /* 85 */
collectionCall: joinCall ; /* 86 */
queryWithIterator: queryHead "(" ID optTypeSpec "|" ; /* 87 */
queryHead: arrowTarget queryName ; /* 88 */
arrowTarget: postfix "->" ; /* 89 */
queryName: ID ; /* 90 */
queryName: SELECT ; /* 91 */
queryName: REJECT ; /* 92 */
queryName: COLLECT ; /* 93 */
queryName: FORALL ; /* 94 */
queryName: EXISTS ; /* 95 */
queryName: FLATTEN ; /* 96 */
listArgCall: arrowTarget INCLUDESALL "(" expressionList ")" ; /* 97 */
listArgCall: arrowTarget SORTBY "(" expressionList ")" ; /* 98 */
integerArgCall: arrowTarget FIRSTN "(" expression ")" ; /* 99 */
integerArgCall: arrowTarget LASTN "(" expression ")" ; /* 100 */
integerArgCall: arrowTarget ELEMAT "(" expression ")" ; /* 101 */
noArgCall: arrowTarget SIZE "(" ")" ; /* 102 */
noArgCall: arrowTarget ISEMPTY "(" ")" ; /* 103 */
noArgCall: arrowTarget NOTEMPTY "(" ")" ; /* 104 */
noArgCall: arrowTarget SUM "(" ")" ; /* 105 */
noArgCall: arrowTarget REVERSE "(" ")" ; /* 106 */
noArgCall: arrowTarget MIN "(" ")" ; /* 107 */
noArgCall: arrowTarget MAX "(" ")" ; /* 108 */
noArgCall: arrowTarget FIRST "(" ")" ; /* 109 */
noArgCall: arrowTarget LAST "(" ")" ; /* 110 */
noArgCall: arrowTarget AVERAGE "(" ")" ; /* 111 */
noArgCall: arrowTarget STDEV "(" ")" ; /* 112 */
noArgCall: arrowTarget VARIANCE "(" ")" ; /* 113 */
elementArgCall: arrowTarget COUNT "(" expression ")" ; /* 114 */
elementArgCall: arrowTarget INCLUDES "(" expression ")" ; /* 115 */
elementArgCall: arrowTarget INCLUDING "(" expression ")" ; /* 116 */
elementArgCall: arrowTarget EXCLUDING "(" expression ")" ; /* 117 */
setOperationCall: arrowTarget INTERSECTION "(" expression ")" ; /* 118 */
setOperationCall: arrowTarget UNION "(" expression ")" ; /* 119 */
joinCall: arrowTarget JOIN "(" expressionList ";" expressionList ";" expression ";" expressionList ")" ; /* 120 */
optArguments: expressionList ; /* 121 */
optArguments: %empty ; /* 122 */
expressionList: expressionList "," expression ; /* 123 */
expressionList: expression ; /* 124 */
literal: collectionLiteral ; /* 125 */
literal: tupleLiteral ; /* 126 */
literal: constant ; /* 127 */
collectionLiteral: collectionKind "{" collectionItems "}" ; /* 128 */
collectionLiteral: collectionKind "{" "}" ; /* 129 */
collectionItems: collectionItems "," collectionItem ; /* 130 */
collectionItems: collectionItem ; /* 131 */
collectionItem: expression ; /* 132 */
collectionItem: range ; /* 133 */
range: expression ".." expression ; /* 134 */
tupleLiteral: TUPLE "{" tupleParts "}" ; /* 135 */
tupleParts: tupleParts "," tuplePart ; /* 136 */
tupleParts: tuplePart ; /* 137 */
tuplePart: ID ":" typeSpec "=" expression ; /* 138 */
tuplePart: ID "=" expression ; /* 139 */
constant: INTCONSTANT ; /* 140 */
constant: REALCONSTANT ; /* 141 */
constant: STRCONSTANT ; /* 142 */
constant: TRUE ; /* 143 */
constant: FALSE ; /* 144 */
constant: UNKNOWN ; /* 145 */
moduleDecl: MODULE ID "{" moduleItems "}" ; /* 146 */
moduleItems: moduleItems moduleItem ; /* 147 */
moduleItems: %empty ; /* 148 */
moduleItem: moduleDecl ; /* 149 */
moduleItem: typeDecl ; /* 150 */
moduleItem: classDecl ; /* 151 */
moduleItem: methodDecl ; /* 152 */
typeDecl: TYPE ID "=" typeSpec ; /* 153 */
classDecl: classHead "{" classMembers "}" ; /* 154 */
classHead: CLASS className ; /* 155 */
classHead: CLASS className EXTENDS qualifiedClassName ; /* 156 */
qualifiedClassName: qualifiedClassName "::" ID ; /* 157 */
qualifiedClassName: className ; /* 158 */
qualifiedTypeName: qualifiedTypeName "::" ID ; /* 159 */
qualifiedTypeName: ID ; /* 160 */
className: ID ; /* 161 */
className: primitiveType ; /* 162 */
className: collectionKind ; /* 163 */
classMembers: classMembers classMember ; /* 164 */
classMembers: %empty ; /* 165 */
classMember: methodDecl ; /* 166 */
classMember: propertyDecl ; /* 167 */
methodDecl: METHOD memberName "(" optParameters ")" ":" resultType optMethodBody ; /* 168 */
propertyDecl: PROPERTY propertyName ":" declType "=" memberName ; /* 169 */
propertyDecl: PROPERTY propertyName ":" declType ; /* 170 */
memberName: ID ; /* 171 */
memberName: STRCONSTANT ; /* 172 */
propertyName: ID ; /* 173 */
resultType: declType ; /* 174 */
resultType: VOID ; /* 175 */
optMethodBody: "{" block "}" ; /* 176 */
optMethodBody: %empty ; /* 177 */
declType: primitiveType ; /* 178 */
declType: collectionKind "(" declType ")" ; /* 179 */
declType: qualifiedTypeName ; /* 180 */
optParameters: parameters ; /* 181 */
optParameters: %empty ; /* 182 */
parameters: parameters "," parameter ; /* 183 */
parameters: parameter ; /* 184 */
parameter: ID ":" declType ; /* 185 */
