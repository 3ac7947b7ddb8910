# The class library and dialogs; resources.cmake gives other folders orv_add_resources.
include(${CMAKE_CURRENT_LIST_DIR}/resources.cmake)
