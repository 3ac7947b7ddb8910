# orv_add_resources(<target> <module-name> <source folder>)
# Copies a module's resource folder (its <module-name>.rc script and image files) to
# <program folder>/resources/<module-name>/ whenever <target> is built, together with the
# skin kit's shared artwork (resources/skin), which the scripts name as "../skin/<file>".
function(orv_add_resources target module source)
  get_filename_component(src "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(shared "${CMAKE_SOURCE_DIR}/resources/skin")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${src}/*" "${shared}/*")
  set(dest "${CMAKE_BINARY_DIR}/bin/resources/${module}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_${module}_resources.stamp")
  set(copy_shared "")
  if(EXISTS "${shared}")
    set(copy_shared COMMAND ${CMAKE_COMMAND} -E copy_directory "${shared}" "${CMAKE_BINARY_DIR}/bin/resources/skin")
  endif()
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dest}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${src}" "${dest}"
    ${copy_shared}
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${files}
    COMMENT "Resources of ${module}")
  add_custom_target(${target}_${module}_resources DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_${module}_resources)
endfunction()
