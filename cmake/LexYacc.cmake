# Scanners and LALR parsers generated at build time by flex and bison, run
# by the Lex/Yacc-style runtime of platform/lexyacc (TOOLexer, TOOYacc).
#
# zudaz_add_lexyacc(<target> NAME <name> LEXER <flex file> PARSER <bison file>
#     [EXPECT <conflicts>])
#
# Writes <binary dir>/lexyacc/<name>.lex.cpp, <name>.tab.cpp and
# <name>.tab.h (included as "<name>.tab.h") and adds them to <target>. The
# scanner must be reentrant with the prefix <name>_ ; the grammar names its
# prefix <name>_ too (%define api.prefix), so several pairs link into one
# program. Generated sources are build outputs, never committed.
include_guard(GLOBAL)
find_package(FLEX 2.6 REQUIRED)
find_package(BISON 3 REQUIRED)

function(zudaz_add_lexyacc target)
  cmake_parse_arguments(L "" "NAME;LEXER;PARSER" "" ${ARGN})
  foreach(arg NAME LEXER PARSER)
    if(NOT L_${arg})
      message(FATAL_ERROR "zudaz_add_lexyacc: ${arg} is required")
    endif()
  endforeach()
  foreach(f LEXER PARSER)
    if(NOT IS_ABSOLUTE ${L_${f}})
      set(L_${f} ${CMAKE_CURRENT_SOURCE_DIR}/${L_${f}})
    endif()
  endforeach()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/lexyacc)
  file(MAKE_DIRECTORY ${dir})
  # -Wcounterexamples stays off: %expect in the grammar pins its conflicts.
  BISON_TARGET(${L_NAME}_parser ${L_PARSER} ${dir}/${L_NAME}.tab.cpp
    DEFINES_FILE ${dir}/${L_NAME}.tab.h COMPILE_FLAGS "-Werror=conflicts-sr -Werror=conflicts-rr")
  FLEX_TARGET(${L_NAME}_scanner ${L_LEXER} ${dir}/${L_NAME}.lex.cpp)
  ADD_FLEX_BISON_DEPENDENCY(${L_NAME}_scanner ${L_NAME}_parser)
  target_sources(${target} PRIVATE ${BISON_${L_NAME}_parser_OUTPUTS} ${FLEX_${L_NAME}_scanner_OUTPUTS})
  target_include_directories(${target} PRIVATE ${dir})
  # Generated code: its own warnings are not ours to fix.
  set_source_files_properties(${FLEX_${L_NAME}_scanner_OUTPUTS} ${BISON_${L_NAME}_parser_OUTPUTS}
    PROPERTIES COMPILE_OPTIONS "-Wno-unused-function;-Wno-sign-compare;-Wno-unused-but-set-variable")
endfunction()
