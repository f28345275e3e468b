/* The bison-generated parser of the test grammar with its trace routed to
   calc_trace, which records each reduction for the cross-check. */
#include <stdio.h>

int calc_trace(FILE *stream, const char *format, ...);

#define CALCDEBUG 1
#define YYFPRINTF calc_trace
#include "Calc.tab.c"
