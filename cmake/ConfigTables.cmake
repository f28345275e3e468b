# The configuration areas generated at build time from the tables in
# config/tables/ (docs/config-tables.md).
#
# zudaz_add_config_tables(<target>)
#
# Runs zudaz_configgen over every config/tables/*.tsv (a new table file
# joins on the next configure) and adds to <target> a header and a source
# per table file under <binary dir>/generated/config/gen/ ("config/gen/<file>.h"),
# the enumerations (config/gen/enums.h) and the aggregate with the accessor
# registry (config/gen/framework.h). That include folder is PUBLIC on
# <target>. Outputs are rewritten only when their text changes, and the
# sources build in parallel.
function(zudaz_add_config_tables target)
  file(GLOB tables CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/config/tables/*.tsv)
  list(SORT tables)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(outputs ${dir}/config/gen/framework.h ${dir}/config/gen/framework.cpp
    ${dir}/config/gen/enums.h ${dir}/config/gen/enums.cpp)
  foreach(table ${tables})
    get_filename_component(stem ${table} NAME_WE)
    list(APPEND outputs ${dir}/config/gen/${stem}.h ${dir}/config/gen/${stem}.cpp)
  endforeach()
  file(MAKE_DIRECTORY ${dir}/config/gen)
  add_custom_command(OUTPUT ${outputs}
    COMMAND zudaz_configgen ${dir} ${tables}
    DEPENDS zudaz_configgen ${tables}
    COMMENT "Configuration areas from the tables"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
