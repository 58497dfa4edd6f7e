# The list tools (toolbar service, selection, search and sort dialogs) and the
# screen fit. They need the form run time; the list tools also the grid and
# the data control.
if(TARGET tolvark_forms)
  target_sources(tolvark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Ajuste_Ecran.cpp
  )
  target_link_libraries(tolvark_app PUBLIC tolvark_forms)
endif()
if(TARGET tolvark_forms AND TARGET tolvark_grid AND TARGET tolvark_bound AND TARGET tolvark_dao)
  target_sources(tolvark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Outils_Liste.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FSELECT.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FCHERCHE.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FCLASSE.cpp
  )
  target_link_libraries(tolvark_app PUBLIC tolvark_grid tolvark_bound tolvark_dao)
endif()
