# Scanners and LALR parsers generated at build time by flex and bison, run
# by the Lex/Yacc-style runtime of platform/lexyacc (TOOLexer, TOOYacc).
#
# zudaz_add_lexyacc(<target> NAME <name> [LEXER <flex file>] [PARSER <bison file>])
#
# Writes <binary dir>/lexyacc/<name>.lex.cpp, <name>.tab.cpp and
# <name>.tab.h (included as "<name>.tab.h") and adds them to <target>; a
# scanner that several grammars share is generated on its own. The
# scanner must be reentrant with the prefix <name>_ ; the grammar names its
# prefix <name>_ too (%define api.prefix), so several pairs link into one
# program. Generated sources are build outputs, never committed.
include_guard(GLOBAL)
find_package(FLEX 2.6 REQUIRED)
find_package(BISON 3 REQUIRED)

function(zudaz_add_lexyacc target)
  cmake_parse_arguments(L "" "NAME;LEXER;PARSER" "" ${ARGN})
  if(NOT L_NAME OR NOT (L_LEXER OR L_PARSER))
    message(FATAL_ERROR "zudaz_add_lexyacc: NAME and LEXER or PARSER are required")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/lexyacc)
  file(MAKE_DIRECTORY ${dir})
  set(outputs)
  if(L_PARSER)
    if(NOT IS_ABSOLUTE ${L_PARSER})
      set(L_PARSER ${CMAKE_CURRENT_SOURCE_DIR}/${L_PARSER})
    endif()
    # %expect in the grammar pins its conflicts; any other count fails.
    BISON_TARGET(${L_NAME}_parser ${L_PARSER} ${dir}/${L_NAME}.tab.cpp
      DEFINES_FILE ${dir}/${L_NAME}.tab.h COMPILE_FLAGS "-Werror=conflicts-sr -Werror=conflicts-rr")
    list(APPEND outputs ${BISON_${L_NAME}_parser_OUTPUTS})
  endif()
  if(L_LEXER)
    if(NOT IS_ABSOLUTE ${L_LEXER})
      set(L_LEXER ${CMAKE_CURRENT_SOURCE_DIR}/${L_LEXER})
    endif()
    FLEX_TARGET(${L_NAME}_scanner ${L_LEXER} ${dir}/${L_NAME}.lex.cpp)
    list(APPEND outputs ${FLEX_${L_NAME}_scanner_OUTPUTS})
    if(L_PARSER)
      ADD_FLEX_BISON_DEPENDENCY(${L_NAME}_scanner ${L_NAME}_parser)
    endif()
  endif()
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PRIVATE ${dir})
  # Generated code: its own warnings are not ours to fix.
  set_source_files_properties(${outputs} PROPERTIES
    COMPILE_OPTIONS "-Wno-unused-function;-Wno-sign-compare;-Wno-unused-but-set-variable")
endfunction()
