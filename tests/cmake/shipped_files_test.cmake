# A stale font/prop.fnt or demo object data in data/ is left out of the
# copied files (the build makes them), scenarios go to the object data
# (tools/scenario), while the other files are copied.
# Run as: cmake -DKOL_SOURCE_DIR=... -DKOL_WORK_DIR=... -P shipped_files_test.cmake
include(${KOL_SOURCE_DIR}/cmake/ShippedFiles.cmake)
set(data ${KOL_WORK_DIR}/data)
file(REMOVE_RECURSE ${data})
file(WRITE ${data}/README.md "readme")
file(WRITE ${data}/config/a.tab "a")
file(WRITE ${data}/font/prop.fnt "stale")
file(WRITE ${data}/font/other.fnt "font")
file(WRITE ${data}/pak.demo/x.pak "stale")
file(WRITE ${data}/scenario/s/scenario.nut "scenario")
kol_shipped_files(${data} shipped)
file(REMOVE_RECURSE ${data})
list(SORT shipped)
if(NOT shipped STREQUAL "config/a.tab;font/other.fnt")
  message(FATAL_ERROR "shipped files: ${shipped}")
endif()
