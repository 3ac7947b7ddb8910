# orv_add_resources(<target> <module-name> <source folder>)
# Copies a module's resource folder (its <module-name>.rc script and image files) to
# <program folder>/resources/<module-name>/ whenever <target> is built.
function(orv_add_resources target module source)
  get_filename_component(src "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${src}/*")
  set(dest "${CMAKE_BINARY_DIR}/bin/resources/${module}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_${module}_resources.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dest}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${src}" "${dest}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${files}
    COMMENT "Resources of ${module}")
  add_custom_target(${target}_${module}_resources DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_${module}_resources)
endfunction()
