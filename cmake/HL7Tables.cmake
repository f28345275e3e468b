# HL7 interfaces, copy routines and classes generated at build time from the
# tables in hl7/tables/ (docs/hl7-tables.md).
#
# zudaz_add_hl7_tables(<target> PART interfaces|classes)
#
# Runs zudaz_hl7gen over every hl7/tables/*.tsv (a new table file joins on
# the next configure) and adds the generated source to <target>. The header
# lands in <binary dir>/generated/hl7/<folder>/ and is included as
# "hl7/core/hl7types_gen.h" (interfaces) or "hl7/segments/hl7classes_gen.h"
# (classes); that include folder is PUBLIC on <target>. The outputs are
# rewritten only when their text changes, so an edit of one table rebuilds
# only what the change reaches.
function(zudaz_add_hl7_tables target)
  cmake_parse_arguments(G "" "PART" "" ${ARGN})
  if(G_PART STREQUAL "interfaces")
    set(stem core/hl7types_gen)
  elseif(G_PART STREQUAL "classes")
    set(stem segments/hl7classes_gen)
  else()
    message(FATAL_ERROR "zudaz_add_hl7_tables: PART is interfaces or classes")
  endif()
  file(GLOB tables CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/hl7/tables/*.tsv)
  list(SORT tables)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(header ${dir}/hl7/${stem}.h)
  set(source ${dir}/hl7/${stem}.cpp)
  get_filename_component(outdir ${header} DIRECTORY)
  file(MAKE_DIRECTORY ${outdir})
  add_custom_command(OUTPUT ${header} ${source}
    COMMAND zudaz_hl7gen ${G_PART} ${header} ${source} ${tables}
    DEPENDS zudaz_hl7gen ${tables}
    COMMENT "HL7 ${G_PART} from the tables"
    VERBATIM)
  target_sources(${target} PRIVATE ${header} ${source})
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
