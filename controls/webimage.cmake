# Picture controls: the web image fetched over HTTP and the animated GIF image.
add_library(kestro_webimage STATIC ${CMAKE_CURRENT_SOURCE_DIR}/webimage/resim.cpp ${CMAKE_CURRENT_SOURCE_DIR}/webimage/resim.h)
target_include_directories(kestro_webimage PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/webimage)
target_link_libraries(kestro_webimage PUBLIC Qt6::Widgets PRIVATE PkgConfig::CURL JPEG::JPEG)
