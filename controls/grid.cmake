# The data grid: dataset item model, column kinds, footer summaries, Excel export.
add_library(kestro_grid STATIC
  grid/cellformat.cpp grid/cellformat.h
  grid/datagrid.cpp grid/datagrid.h grid/datagrid_p.h grid/datagridlayout.cpp
  grid/datasetmodel.cpp grid/datasetmodel.h
  grid/excelexport.cpp grid/excelexport.h
  grid/filedialogseam.cpp grid/filedialogseam.h
  grid/gridcolumn.h
  grid/griddelegate.cpp grid/griddelegate.h
  grid/gridicons.cpp grid/gridicons.h
  grid/gridlayout.cpp grid/gridlayout.h
  grid/gridlayoutstore.cpp grid/gridlayoutstore.h
  grid/picturecache.cpp grid/picturecache.h
  grid/resources/grid.qrc)
target_include_directories(kestro_grid PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/grid)
target_link_libraries(kestro_grid PUBLIC kestro_service kestro_webimage Qt6::Widgets PRIVATE ${XLSXWRITER_LIB})

# Reading the first sheet of an .xlsx file back (imports, and the export's tests).
add_library(kestro_xlsxread STATIC grid/xlsxreader.cpp grid/xlsxreader.h)
target_include_directories(kestro_xlsxread PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/grid)
target_link_libraries(kestro_xlsxread PUBLIC Qt6::Core PRIVATE ZLIB::ZLIB)
