# The tab bases every feature tab of the main window derives from.
add_library(kestro_sekme STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sekme/sekmeicerigi.h
  ${CMAKE_CURRENT_LIST_DIR}/sekme/gridsekmesi.cpp ${CMAKE_CURRENT_LIST_DIR}/sekme/gridsekmesi.h)
target_include_directories(kestro_sekme PUBLIC ${CMAKE_CURRENT_LIST_DIR}/sekme)
target_link_libraries(kestro_sekme PUBLIC kestro_grid kestro_service Qt6::Widgets)
