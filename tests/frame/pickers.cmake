# Tests of the date pickers, the document links and the release notes.
if(TARGET tolvark_forms)
  set(pickers_tests
    ${CMAKE_CURRENT_LIST_DIR}/pickers/calendar_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pickers/liens_documents_test.cpp
  )
  if(TARGET tolvark_demo AND TARGET tolvark_bound)
    list(APPEND pickers_tests ${CMAKE_CURRENT_LIST_DIR}/pickers/evolution_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/pickers/screenshot_test.cpp)
  endif()
  tolvark_qt_test(frame_pickers_test ${pickers_tests})
  target_link_libraries(frame_pickers_test PRIVATE tolvark_app)
  target_compile_definitions(frame_pickers_test PRIVATE PICKERS_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  if(TARGET tolvark_demo)
    target_link_libraries(frame_pickers_test PRIVATE tolvark_demo)
  endif()
endif()
