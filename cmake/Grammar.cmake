# Grammar tables built from their sources at build time and embedded as
# built-in "BIN" resources (see docs/grammar.md).
#
# zudaz_add_grammar(<target> NAME <name> LEXER <description> PARSER <bison file>
#     LEX_RESOURCE <resource> YACC_RESOURCE <resource>
#     [FUNCTION <registration function>] [C_PARSER <variable>]
#     [PRODUCTIONS <namespace>])
#
# Runs zudaz_lexgen on the description (-> <name>.dfa) and bison plus
# zudaz_lalrgen on the grammar (-> <name>.llr) in <binary dir>/grammars, and
# embeds both into <target> under the two resource names. The generated
# function (default Register<name>Grammar) registers them; the library's
# registration function must call it. C_PARSER receives the path of the C
# parser that the same bison run writes (used by cross-checks and benchmarks).
# PRODUCTIONS has zudaz_lalrgen also write <name>.productions.h, the
# grammar's tokens and productions in that namespace, for <target>'s sources
# to name productions by their symbols (framework/grammar/productions.h).
function(zudaz_add_grammar target)
  cmake_parse_arguments(G "" "NAME;LEXER;PARSER;LEX_RESOURCE;YACC_RESOURCE;FUNCTION;C_PARSER;PRODUCTIONS" "" ${ARGN})
  foreach(arg NAME LEXER PARSER LEX_RESOURCE YACC_RESOURCE)
    if(NOT G_${arg})
      message(FATAL_ERROR "zudaz_add_grammar: ${arg} is required")
    endif()
  endforeach()
  if(NOT G_FUNCTION)
    set(G_FUNCTION Register${G_NAME}Grammar)
  endif()
  foreach(f LEXER PARSER)
    if(NOT IS_ABSOLUTE ${G_${f}})
      set(G_${f} ${CMAKE_CURRENT_SOURCE_DIR}/${G_${f}})
    endif()
  endforeach()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/grammars)
  set(dfa ${dir}/${G_NAME}.dfa)
  set(llr ${dir}/${G_NAME}.llr)
  set(xml ${dir}/${G_NAME}.xml)
  set(cfile ${dir}/${G_NAME}.tab.c)
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(OUTPUT ${dfa}
    COMMAND zudaz_lexgen ${G_LEXER} ${dfa}
    DEPENDS zudaz_lexgen ${G_LEXER}
    COMMENT "Lexer table ${G_NAME}.dfa"
    VERBATIM)
  # Default reductions only where bison accepts: every other reduction is
  # listed under its lookaheads, so errors are found at the offending token.
  add_custom_command(OUTPUT ${xml} ${cfile}
    COMMAND ${BISON_EXECUTABLE} -Dlr.default-reduction=accepting --xml=${xml} -o ${cfile} ${G_PARSER}
    DEPENDS ${G_PARSER}
    COMMENT "Bison automaton ${G_NAME}.xml"
    VERBATIM)
  if(G_PRODUCTIONS)
    set(header ${dir}/${G_NAME}.productions.h)
    add_custom_command(OUTPUT ${llr} ${header}
      COMMAND zudaz_lalrgen ${xml} ${llr} ${header} ${G_PRODUCTIONS}
      DEPENDS zudaz_lalrgen ${xml}
      COMMENT "Parser table ${G_NAME}.llr and its productions"
      VERBATIM)
    target_sources(${target} PRIVATE ${header})
    target_include_directories(${target} PRIVATE ${dir})
  else()
    add_custom_command(OUTPUT ${llr}
      COMMAND zudaz_lalrgen ${xml} ${llr}
      DEPENDS zudaz_lalrgen ${xml}
      COMMENT "Parser table ${G_NAME}.llr"
      VERBATIM)
  endif()
  zudaz_add_resources(${target} ${G_FUNCTION}
    RESOURCE BIN ${G_LEX_RESOURCE} ${dfa}
    RESOURCE BIN ${G_YACC_RESOURCE} ${llr})
  if(G_C_PARSER)
    set(${G_C_PARSER} ${cfile} PARENT_SCOPE)
  endif()
endfunction()
