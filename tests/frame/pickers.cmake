# Tests of the date pickers, the document links and the release notes.
if(TARGET tolvark_forms)
  tolvark_qt_test(frame_pickers_test
    ${CMAKE_CURRENT_LIST_DIR}/pickers/calendar_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pickers/liens_documents_test.cpp
  )
  target_link_libraries(frame_pickers_test PRIVATE tolvark_app)
endif()
