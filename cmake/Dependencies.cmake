# Every third-party dependency comes from a Debian package (scripts/packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(BOX2D REQUIRED IMPORTED_TARGET box2d)
# The 3D model loader reads glTF 2.0 (skins and animations) through assimp.
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
# Debian builds cpp-httplib as a shared library; its header must see the same defines
# (TLS, zlib, brotli) that the library was built with, which pkg-config supplies.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
find_package(CURL REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)

find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)

add_library(salon_rapidjson INTERFACE)
target_include_directories(salon_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIR})
add_library(salon_stb INTERFACE)
target_include_directories(salon_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
add_library(salon_httplib INTERFACE)
target_link_libraries(salon_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)

if(SALON_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SALON_BENCH)
  find_package(benchmark REQUIRED)
endif()
