/* ZUDAZ 1.1. Each rule is one production, numbered in the comment; the
   compiler's semantic actions are keyed by these numbers, so keep every
   rule where it is. Production 0 is bison's own "$accept: program $end".
   Precedence and associativity come from the layered non-terminals, not
   from declarations. Token ids are those of zudaz_rev2a_norw.lex. */
%token COLON 54 ":"
%token COMMA 55 ","
%token HASH 56 "#"
%token LBRACE 57 "{"
%token RBRACE 58 "}"
%token DOTDOT 59 ".."
%token LPAREN 60 "("
%token RPAREN 61 ")"
%token COLONCOLON 62 "::"
%token DOT 63 "."
%token LBRACKET 64 "["
%token RBRACKET 65 "]"
%token BAR 66 "|"
%token SEMICOLON 67 ";"
%token DECIMAL_LITERAL 68
%token EXPONENT 69
%token INTEGER_LITERAL 70
%token REAL_LITERAL 71
%token STRING_LITERAL 72
%token ID 73
%token PRAGMA 74
%token BAG 75
%token ENUM 76
%token SEQUENCE 77
%token SET 78
%token SELF 79
%token TUPLE 80
%token AND 81
%token ARROW 82
%token DEF 83
%token DIVIDE 84
%token FACTORY 85
%token FALSE 86
%token EQUAL 87
%token GEQ 88
%token GT 89
%token INTDIV 90
%token ITERATE 91
%token JOIN 92
%token LEQ 93
%token LT 94
%token MAX 95
%token MIN 96
%token MINUS 97
%token MOD 98
%token NEQ 99
%token NOT 100
%token OR 101
%token PLUS 102
%token TIMES 103
%token TRUE 104
%token UNKNOWN 105
%token XOR 106
%token CONTEXT 107
%token ELSE 108
%token ENDPACKAGE 109
%token CLASS 110
%token EXTENDS 111
%token ENDIF 112
%token IMPORTS 113
%token IF 114
%token LET 115
%token PACKAGE 116
%token THEN 117
%token IN 118
%token NULL 119
%start program
%expect 0
%%
program: unit ; /* 1 */
program: error ; /* 2 */
declarations: declarations declaration ; /* 3 */
declarations: declaration ; /* 4 */
body: finalExpressionOpt ; /* 5 */
body: IN expression ; /* 6 */
finalExpressionOpt: finalExpression ; /* 7 */
finalExpressionOpt: %empty ; /* 8 */
unit: declarations body ; /* 9 */
unit: expression ; /* 10 */
declaration: letDefinition ; /* 11 */
declaration: contextOrPackage ; /* 12 */
declaration: importList ; /* 13 */
letList: letList letDefinition ; /* 14 */
letList: letDefinition ; /* 15 */
blockResult: finalExpression ; /* 16 */
blockResult: IN expression ; /* 17 */
block: letList blockResult ; /* 18 */
block: expression ; /* 19 */
letHead: letKeyword ID ":" type ; /* 20 */
letKeyword: LET ; /* 21 */
letDefinition: letHead EQUAL expression ; /* 22 */
importList: importList "," importName ; /* 23 */
importList: IMPORTS importName ; /* 24 */
importName: ID ; /* 25 */
ifExpression: IF expression THEN block ELSE block ENDIF ; /* 26 */
literal: STRING_LITERAL ; /* 27 */
literal: INTEGER_LITERAL ; /* 28 */
literal: REAL_LITERAL ; /* 29 */
literal: TRUE ; /* 30 */
literal: FALSE ; /* 31 */
literal: UNKNOWN ; /* 32 */
literal: NULL ; /* 33 */
literal: collectionLiteral ; /* 34 */
literal: tupleLiteral ; /* 35 */
literal: "#" ID ; /* 36 */
collectionKindOpt: collectionKind ; /* 37 */
collectionKindOpt: %empty ; /* 38 */
collectionItemsOpt: collectionItems ; /* 39 */
collectionItemsOpt: %empty ; /* 40 */
collectionItems: collectionItems "," collectionItem ; /* 41 */
collectionItems: collectionItem ; /* 42 */
collectionLiteral: collectionKindOpt "{" collectionItemsOpt "}" ; /* 43 */
collectionItem: expression ".." expression ; /* 44 */
collectionItem: expression ; /* 45 */
tupleItemsOpt: tupleItems ; /* 46 */
tupleItemsOpt: %empty ; /* 47 */
tupleItems: tupleItems "," tupleItem ; /* 48 */
tupleItems: tupleItem ; /* 49 */
tupleLiteral: TUPLE "{" tupleItemsOpt "}" ; /* 50 */
typeAnnotationOpt: ":" type ; /* 51 */
typeAnnotationOpt: %empty ; /* 52 */
tupleItem: ID typeAnnotationOpt EQUAL expression ; /* 53 */
type: builtinType ; /* 54 */
type: namedType ; /* 55 */
elementTypeOpt: "(" type ")" ; /* 56 */
elementTypeOpt: %empty ; /* 57 */
builtinType: collectionKind elementTypeOpt ; /* 58 */
builtinType: tupleType ; /* 59 */
builtinType: enumType ; /* 60 */
namedType: qualifiedName ; /* 61 */
collectionKind: SET ; /* 62 */
collectionKind: BAG ; /* 63 */
collectionKind: SEQUENCE ; /* 64 */
tupleTypeFieldsRest: tupleTypeFieldsRest "," tupleTypeField ; /* 65 */
tupleTypeFieldsRest: %empty ; /* 66 */
tupleType: TUPLE "(" tupleTypeField tupleTypeFieldsRest ")" ; /* 67 */
tupleTypeField: ID ":" type ; /* 68 */
enumValues: enumValues "," enumValue ; /* 69 */
enumValues: enumValue ; /* 70 */
enumType: ENUM "(" enumValues ")" ; /* 71 */
enumValue: ID ; /* 72 */
enumValue: STRING_LITERAL ; /* 73 */
qualifiedName: qualifiedNameBody ; /* 74 */
packagePrefix: qualifiedNameBody "::" ; /* 75 */
qualifiedNameBody: packagePrefix dottedName ; /* 76 */
qualifiedNameBody: dottedName ; /* 77 */
dottedName: dottedName "." ID ; /* 78 */
dottedName: ID ; /* 79 */
expression: plainExpression ; /* 80 */
plainExpression: orExpression ; /* 81 */
orExpression: orExpression OR andExpression ; /* 82 */
orExpression: orExpression XOR andExpression ; /* 83 */
orExpression: andExpression ; /* 84 */
andExpression: andExpression AND relationalExpression ; /* 85 */
andExpression: relationalExpression ; /* 86 */
relationalExpression: relationalExpression EQUAL additiveExpression ; /* 87 */
relationalExpression: relationalExpression NEQ additiveExpression ; /* 88 */
relationalExpression: relationalExpression LT additiveExpression ; /* 89 */
relationalExpression: relationalExpression LEQ additiveExpression ; /* 90 */
relationalExpression: relationalExpression GT additiveExpression ; /* 91 */
relationalExpression: relationalExpression GEQ additiveExpression ; /* 92 */
relationalExpression: additiveExpression ; /* 93 */
additiveExpression: additiveExpression MINUS multiplicativeExpression ; /* 94 */
additiveExpression: additiveExpression PLUS multiplicativeExpression ; /* 95 */
additiveExpression: multiplicativeExpression ; /* 96 */
multiplicativeExpression: multiplicativeExpression TIMES unaryExpression ; /* 97 */
multiplicativeExpression: multiplicativeExpression DIVIDE unaryExpression ; /* 98 */
multiplicativeExpression: multiplicativeExpression MAX unaryExpression ; /* 99 */
multiplicativeExpression: multiplicativeExpression MIN unaryExpression ; /* 100 */
multiplicativeExpression: multiplicativeExpression INTDIV unaryExpression ; /* 101 */
multiplicativeExpression: multiplicativeExpression MOD unaryExpression ; /* 102 */
multiplicativeExpression: unaryExpression ; /* 103 */
unaryExpression: primaryExpression ; /* 104 */
unaryExpression: NOT unaryExpression ; /* 105 */
unaryExpression: MINUS unaryExpression ; /* 106 */
unaryExpression: PLUS unaryExpression ; /* 107 */
primaryExpression: literal ; /* 108 */
primaryExpression: postfixExpression ; /* 109 */
primaryExpression: ifExpression ; /* 110 */
primaryExpression: "(" expression ")" ; /* 111 */
finalExpression: finalPlain ; /* 112 */
finalPlain: finalOr ; /* 113 */
finalOr: finalOr OR andExpression ; /* 114 */
finalOr: finalOr XOR andExpression ; /* 115 */
finalOr: finalAnd ; /* 116 */
finalAnd: finalAnd AND relationalExpression ; /* 117 */
finalAnd: finalRelational ; /* 118 */
finalRelational: finalRelational EQUAL additiveExpression ; /* 119 */
finalRelational: finalRelational NEQ additiveExpression ; /* 120 */
finalRelational: finalRelational LT additiveExpression ; /* 121 */
finalRelational: finalRelational LEQ additiveExpression ; /* 122 */
finalRelational: finalRelational GT additiveExpression ; /* 123 */
finalRelational: finalRelational GEQ additiveExpression ; /* 124 */
finalRelational: finalAdditive ; /* 125 */
finalAdditive: finalAdditive MINUS multiplicativeExpression ; /* 126 */
finalAdditive: finalAdditive PLUS multiplicativeExpression ; /* 127 */
finalAdditive: finalMultiplicative ; /* 128 */
finalMultiplicative: finalMultiplicative TIMES unaryExpression ; /* 129 */
finalMultiplicative: finalMultiplicative DIVIDE unaryExpression ; /* 130 */
finalMultiplicative: finalMultiplicative MAX unaryExpression ; /* 131 */
finalMultiplicative: finalMultiplicative MIN unaryExpression ; /* 132 */
finalMultiplicative: finalMultiplicative INTDIV unaryExpression ; /* 133 */
finalMultiplicative: finalMultiplicative MOD unaryExpression ; /* 134 */
finalMultiplicative: finalUnary ; /* 135 */
finalUnary: finalPrimary ; /* 136 */
finalUnary: NOT unaryExpression ; /* 137 */
finalPrimary: literal ; /* 138 */
finalPrimary: postfixExpression ; /* 139 */
finalPrimary: ifExpression ; /* 140 */
collectionOperand: postfixExpression ARROW ; /* 141 */
collectionLiteralOperand: collectionLiteral ARROW ; /* 142 */
postfixExpression: ID ; /* 143 */
postfixExpression: postfixExpression "." ID ; /* 144 */
postfixExpression: postfixExpression "(" argumentsOpt ")" ; /* 145 */
postfixExpression: postfixExpression "[" arguments "]" ; /* 146 */
postfixExpression: collectionOperand collectionOperation ; /* 147 */
postfixExpression: collectionLiteralOperand collectionOperation ; /* 148 */
postfixExpression: factoryReference ; /* 149 */
postfixExpression: selfReference ; /* 150 */
factoryReference: FACTORY ; /* 151 */
selfReference: SELF ; /* 152 */
collectionOperation: operationName "(" argumentsOpt ")" ; /* 153 */
collectionOperation: operationName "(" iteratorExpression ")" ; /* 154 */
collectionOperation: operationName "(" typedIteratorExpression ")" ; /* 155 */
collectionOperation: iterateCall ; /* 156 */
collectionOperation: joinCall ; /* 157 */
operationName: ID ; /* 158 */
operationName: MIN ; /* 159 */
operationName: MAX ; /* 160 */
contextOrPackage: contextDeclaration ; /* 161 */
contextOrPackage: packageDeclaration ; /* 162 */
contextDeclaration: CONTEXT contextSubject definitions ; /* 163 */
contextDeclaration: CONTEXT contextSubject ; /* 164 */
contextSubject: contextType ; /* 165 */
contextSubject: contextAlias ":" contextType ; /* 166 */
contextType: qualifiedName ; /* 167 */
contextType: collectionKind "(" contextType ")" ; /* 168 */
definitions: definition ; /* 169 */
definitions: definitions definition ; /* 170 */
definitionName: ID ; /* 171 */
definitionName: STRING_LITERAL ; /* 172 */
parametersOpt: parameters ; /* 173 */
parametersOpt: %empty ; /* 174 */
definition: DEF ":" ID ":" type EQUAL block ; /* 175 */
definition: DEF ":" definitionName "(" parametersOpt ")" ":" type EQUAL block ; /* 176 */
parameters: ID ":" type "," parameters ; /* 177 */
parameters: ID ":" type ; /* 178 */
contextAlias: ID ; /* 179 */
contextAlias: STRING_LITERAL ; /* 180 */
packageMembers: packageMembers contextDeclaration ; /* 181 */
packageMembers: packageMembers classDeclaration ; /* 182 */
packageMembers: packageMembers importList ; /* 183 */
packageMembers: packageMembers packageDeclaration ; /* 184 */
packageMembers: contextDeclaration ; /* 185 */
packageMembers: classDeclaration ; /* 186 */
packageMembers: importList ; /* 187 */
packageMembers: packageDeclaration ; /* 188 */
packageDeclaration: PACKAGE packageName packageMembers ENDPACKAGE ; /* 189 */
packageName: dottedName ; /* 190 */
classHead: modelType ; /* 191 */
extendsOpt: EXTENDS modelType ; /* 192 */
extendsOpt: %empty ; /* 193 */
features: features feature ; /* 194 */
features: %empty ; /* 195 */
classDeclaration: CLASS classHead extendsOpt features ; /* 196 */
classDeclaration: CLASS modelType EQUAL modelType ; /* 197 */
classDeclaration: CLASS qualifiedName enumType ; /* 198 */
modelType: qualifiedName ; /* 199 */
modelType: collectionKind "(" modelType ")" ; /* 200 */
modelType: STRING_LITERAL ; /* 201 */
modelType: qualifiedName "(" modelType ")" ; /* 202 */
modelType: TUPLE ; /* 203 */
featureName: ID ; /* 204 */
featureName: STRING_LITERAL ; /* 205 */
featureParametersOpt: featureParameters ; /* 206 */
featureParametersOpt: %empty ; /* 207 */
featureParameters: "(" featureParameterListOpt ")" ; /* 208 */
featureParameterListOpt: featureParameterList ; /* 209 */
featureParameterListOpt: %empty ; /* 210 */
initialiserOpt: initialiser ; /* 211 */
initialiserOpt: %empty ; /* 212 */
initialiser: EQUAL initialValue ; /* 213 */
initialValue: expression ; /* 214 */
initialValue: pragma ; /* 215 */
feature: featureName featureParametersOpt ":" modelType initialiserOpt ; /* 216 */
pragmaArgumentsOpt: pragmaArguments ; /* 217 */
pragmaArgumentsOpt: %empty ; /* 218 */
pragmaArguments: pragmaArguments "," STRING_LITERAL ; /* 219 */
pragmaArguments: STRING_LITERAL ; /* 220 */
pragma: PRAGMA ID pragmaArgumentsOpt "]" ; /* 221 */
featureParameterList: ID ":" modelType "," featureParameterList ; /* 222 */
featureParameterList: ID ":" modelType ; /* 223 */
iteratorExpression: iteratorVariable "|" plainExpression ; /* 224 */
typedIteratorExpression: typedIteratorVariable "|" plainExpression ; /* 225 */
iteratorVariable: ID ; /* 226 */
typedIteratorVariable: ID ":" type ; /* 227 */
iterateCall: ITERATE "(" iterateSpec ")" ; /* 228 */
joinCall: JOIN "(" argumentsOpt ";" argumentsOpt ";" plainExpression ";" argumentsOpt ")" ; /* 229 */
iterateSpec: iterateVariable ";" accumulator "|" expression ; /* 230 */
iterateVariable: ID ; /* 231 */
iterateVariable: ID ":" type ; /* 232 */
accumulator: ID ":" type EQUAL expression ; /* 233 */
argumentsOpt: arguments ; /* 234 */
argumentsOpt: %empty ; /* 235 */
arguments: arguments "," expression ; /* 236 */
arguments: expression ; /* 237 */
%%
