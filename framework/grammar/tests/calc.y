/* Test grammar: statements of arithmetic with precedence and associativity
   of every kind bison resolves, and an error production. The actions are
   used only by the bison-generated C parser of the cross-check and the
   benchmark; the table generator reads the automaton alone. */
%define api.prefix {calc}
%define api.value.type {unsigned long}
%code {
int calclex(void);
void calcerror(const char *message);
extern unsigned long calc_result;
static unsigned long calc_power(unsigned long base, unsigned long exponent) {
  unsigned long r = 1;
  for (exponent %= 8; exponent > 0; --exponent) r *= base;
  return r;
}
}

%token NUM 70
%token PLUS 102 MINUS 97 TIMES 103 DIVIDE 84 POW 105 LT 94
%token LPAR 60 RPAR 61 SEMI 67

%nonassoc LT
%left PLUS MINUS
%left TIMES DIVIDE
%precedence UMINUS
%right POW

%%
program : stmts                 /* 1 */ { calc_result = $1; }
        ;
stmts   : stmts stmt            /* 2 */ { $$ = $1 * 31 + $2; }
        | stmt                  /* 3 */
        ;
stmt    : expr SEMI             /* 4 */
        | error SEMI            /* 5 */ { $$ = 0; }
        ;
expr    : expr PLUS expr        /* 6 */ { $$ = $1 + $3; }
        | expr MINUS expr       /* 7 */ { $$ = $1 - $3; }
        | expr TIMES expr       /* 8 */ { $$ = $1 * $3; }
        | expr DIVIDE expr      /* 9 */ { $$ = $3 ? $1 / $3 : 0; }
        | expr POW expr         /* 10 */ { $$ = calc_power($1, $3); }
        | expr LT expr          /* 11 */ { $$ = $1 < $3; }
        | MINUS expr %prec UMINUS /* 12 */ { $$ = -$2; }
        | LPAR expr RPAR        /* 13 */ { $$ = $2; }
        | NUM                   /* 14 */
        ;
