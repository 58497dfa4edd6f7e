# Tests of the list tools and of the screen fit: the real dialogs on a list
# window bound to a demo database.
if(TARGET tolvark_forms AND TARGET tolvark_grid AND TARGET tolvark_bound AND TARGET tolvark_dao AND TARGET tolvark_demo)
  tolvark_qt_test(frame_lists_test
    ${CMAKE_CURRENT_LIST_DIR}/lists/select_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lists/search_sort_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lists/outils_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lists/ajuste_ecran_test.cpp
  )
  target_link_libraries(frame_lists_test PRIVATE tolvark_app tolvark_demo)
endif()
