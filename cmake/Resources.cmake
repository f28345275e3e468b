# Built-in resources: files compiled into a library as byte arrays and
# registered at run time under (type, name) by the library's registration
# function.
#
# zudaz_add_resources(<target> <function>
#     RESOURCE <type> <name> <file> [RESOURCE ...])
# generates <function>() (declared extern "C++" void <function>();) that
# registers every listed file with platform::RegisterResource. Files may be
# build outputs (grammar tables); dependencies follow them.
function(zudaz_add_resources target func)
  set(args ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${func}.cpp)
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${func}.res)
  set(lines "")
  set(deps "")
  list(LENGTH args n)
  set(i 0)
  while(i LESS n)
    list(GET args ${i} kw)
    if(NOT kw STREQUAL "RESOURCE")
      message(FATAL_ERROR "zudaz_add_resources: expected RESOURCE, got ${kw}")
    endif()
    math(EXPR i1 "${i}+1")
    math(EXPR i2 "${i}+2")
    math(EXPR i3 "${i}+3")
    list(GET args ${i1} rtype)
    list(GET args ${i2} rname)
    list(GET args ${i3} rfile)
    if(NOT IS_ABSOLUTE ${rfile})
      set(rfile ${CMAKE_CURRENT_SOURCE_DIR}/${rfile})
    endif()
    string(APPEND lines "${rtype}\t${rname}\t${rfile}\n")
    list(APPEND deps ${rfile})
    math(EXPR i "${i}+4")
  endwhile()
  file(GENERATE OUTPUT ${manifest} CONTENT "${lines}")
  add_custom_command(OUTPUT ${out}
    COMMAND zudaz_embed ${func} ${manifest} ${out}
    DEPENDS zudaz_embed ${manifest} ${deps}
    COMMENT "Embedding resources for ${func}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
