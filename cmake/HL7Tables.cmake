# HL7 interfaces, copy routines and classes generated at build time from the
# tables in hl7/tables/ (docs/hl7-tables.md).
#
# zudaz_add_hl7_tables(<target> PART interfaces|classes [EXTRA <tables...>])
#
# Runs zudaz_hl7gen over every hl7/tables/*.tsv (a new table file joins on
# the next configure) and adds the generated sources to <target>: a header
# and a source per table file, under <binary dir>/generated/hl7/typed/gen/
# (interfaces: "hl7/typed/gen/<file>.h") or hl7/segments/gen/ (classes:
# "hl7/segments/gen/<file>.h", with the registry), and one header including
# them all, "hl7/typed/hl7types_gen.h" or "hl7/segments/hl7classes_gen.h".
# That include folder is PUBLIC on <target>. The outputs are rewritten only
# when their text changes, so an edit of one table recompiles only what
# includes that table's headers, and the sources build in parallel.
#
# With EXTRA (a test's own tables) the extra tables join the project's and
# only their headers and sources are made, in <target>'s binary dir.
function(zudaz_add_hl7_tables target)
  cmake_parse_arguments(G "" "PART" "EXTRA" ${ARGN})
  file(GLOB tables CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/hl7/tables/*.tsv)
  list(SORT tables)
  set(emitted ${tables})
  set(args ${tables})
  if(G_EXTRA)
    set(emitted ${G_EXTRA})
    set(args ${tables} --emit ${G_EXTRA})
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  if(G_PART STREQUAL "interfaces")
    set(sub hl7/typed/gen)
    set(outputs ${dir}/hl7/typed/hl7types_gen.h ${dir}/hl7/typed/gen/values.h)
    if(G_EXTRA)
      set(outputs)
    endif()
  elseif(G_PART STREQUAL "classes")
    set(sub hl7/segments/gen)
    set(outputs ${dir}/hl7/segments/hl7classes_gen.h ${dir}/${sub}/registry.h ${dir}/${sub}/registry.cpp
      ${dir}/${sub}/values.h)
    if(G_EXTRA)
      set(outputs)
    endif()
  else()
    message(FATAL_ERROR "zudaz_add_hl7_tables: PART is interfaces or classes")
  endif()
  foreach(table ${emitted})
    get_filename_component(stem ${table} NAME_WE)
    list(APPEND outputs ${dir}/${sub}/${stem}.h ${dir}/${sub}/${stem}.cpp)
  endforeach()
  file(MAKE_DIRECTORY ${dir}/${sub})
  add_custom_command(OUTPUT ${outputs}
    COMMAND zudaz_hl7gen ${G_PART} ${dir} ${args}
    DEPENDS zudaz_hl7gen ${tables} ${G_EXTRA}
    COMMENT "HL7 ${G_PART} from the tables"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
