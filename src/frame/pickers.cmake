# Date pickers and document links (form run time), release notes (form run
# time and database layer).
if(TARGET tolvark_forms)
  target_sources(tolvark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Appel_Calendrier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/F_CALENDAR.cpp
    ${CMAKE_CURRENT_LIST_DIR}/F_CALENDAR2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Liens_Documents.cpp
  )
  target_link_libraries(tolvark_app PUBLIC tolvark_forms)
endif()
if(TARGET tolvark_forms AND TARGET tolvark_dao AND TARGET tolvark_bound)
  target_sources(tolvark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/F_EVOLUTION.cpp
  )
  target_link_libraries(tolvark_app PUBLIC tolvark_bound tolvark_dao)
endif()
