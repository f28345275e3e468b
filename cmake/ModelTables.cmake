# ZUDAZ model types generated at build time from model tables
# (docs/object-model.md, "Generated ZUDAZ model types").
#
# zudaz_add_model_tables(<target> NAME <stem> HEADER_DIR <folder> TABLES <table.tsv...>
#                        [TYPES_PER_PART <n>])
#
# Runs zudaz_modelgen over the tables and adds the generated sources to
# <target>. The headers land in <binary dir>/generated/<folder>/ and are
# included as "<folder>/<stem>.h" (every type declared, the registration
# function) and "<folder>/T<name>.h" (one type); that include folder is
# PUBLIC on <target>. The sources hold TYPES_PER_PART types each (default
# 50), so they build in parallel, and build with -g1: line tables are enough
# for generated declarations and halve their objects.
#
# The outputs are named from the tables' "type" and "family" records (with
# their "list" records), read here, so a new type joins on the next
# configure (which an edit of a table starts).
function(zudaz_add_model_tables target)
  cmake_parse_arguments(M "" "NAME;HEADER_DIR;TYPES_PER_PART" "TABLES" ${ARGN})
  if(NOT M_NAME OR NOT M_HEADER_DIR OR NOT M_TABLES)
    message(FATAL_ERROR "zudaz_add_model_tables: NAME, HEADER_DIR and TABLES are needed")
  endif()
  if(NOT M_TYPES_PER_PART)
    set(M_TYPES_PER_PART 50)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(hdr_dir ${dir}/${M_HEADER_DIR})
  set(src_dir ${dir}/${M_NAME}_sources)
  file(MAKE_DIRECTORY ${hdr_dir} ${src_dir})
  set(headers ${hdr_dir}/${M_NAME}.h)
  set(count 0)
  # "list" records first: a "family" record makes a type per item of its
  # list, X in its name standing for the item.
  foreach(table ${M_TABLES})
    file(STRINGS ${table} rows REGEX "^list\t")
    foreach(row ${rows})
      string(REPLACE "\t" ";" cells "${row}")
      list(LENGTH cells cell_count)
      if(cell_count LESS 3)
        continue()
      endif()
      list(GET cells 1 list_name)
      list(GET cells 2 items)
      string(REPLACE "," ";" "list_${list_name}" "${items}")
    endforeach()
  endforeach()
  foreach(table ${M_TABLES})
    file(STRINGS ${table} rows REGEX "^(type|family)\t")
    foreach(row ${rows})
      string(REPLACE "\t" ";" cells "${row}")
      list(LENGTH cells cell_count)
      if(cell_count LESS 4)
        continue()  # the generator names the line
      endif()
      list(GET cells 0 kind)
      set(names)
      if(kind STREQUAL "type")
        list(GET cells 2 names)
      else()
        list(GET cells 1 list_name)
        list(GET cells 3 pattern)
        foreach(item ${list_${list_name}})
          # X alone, with no letter or digit beside it (COLL_X, Bag(X)).
          string(REGEX REPLACE "(^|[^A-Za-z0-9])X([^A-Za-z0-9]|$)" "\\1${item}\\2" name "${pattern}")
          list(APPEND names "${name}")
        endforeach()
      endif()
      foreach(type_name ${names})
        # The generator's rule: T, then the name with every other character
        # than a letter or digit as "_" (Bag(TS) is TBag_TS_).
        string(REGEX REPLACE "[^A-Za-z0-9]" "_" id "${type_name}")
        list(APPEND headers ${hdr_dir}/T${id}.h)
        math(EXPR count "${count} + 1")
      endforeach()
    endforeach()
  endforeach()
  # A model with the record "option header one" declares every type in
  # <stem>.h and writes no header per type.
  foreach(table ${M_TABLES})
    file(STRINGS ${table} one_header REGEX "^option\theader\tone")
    if(one_header)
      set(headers ${hdr_dir}/${M_NAME}.h)
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${M_TABLES})
  set(sources ${src_dir}/${M_NAME}_reg.cpp)
  if(count GREATER 0)
    math(EXPR last "(${count} + ${M_TYPES_PER_PART} - 1) / ${M_TYPES_PER_PART} - 1")
    foreach(i RANGE ${last})
      list(APPEND sources ${src_dir}/${M_NAME}_${i}.cpp)
    endforeach()
  endif()
  add_custom_command(OUTPUT ${headers} ${sources}
    COMMAND zudaz_modelgen ${M_NAME} ${hdr_dir} ${M_HEADER_DIR} ${src_dir} ${M_TYPES_PER_PART} ${M_TABLES}
    DEPENDS zudaz_modelgen ${M_TABLES}
    COMMENT "ZUDAZ model ${M_NAME} from its tables"
    VERBATIM)
  set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS -g1)
  target_sources(${target} PRIVATE ${headers} ${sources})
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
