# The files of data/ that the build copies into the program folder, relative
# to data/. What the build makes itself (font/prop.fnt, the demo object data
# in pak.demo/) is left out with a warning when a stale copy lies in data/:
# two rules for one output would stop the build.
function(kol_shipped_files data_dir out_var)
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE files RELATIVE ${data_dir} ${data_dir}/*)
  else()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${data_dir} ${data_dir}/*)
  endif()
  list(REMOVE_ITEM files README.md)
  set(shipped)
  foreach(file ${files})
    if(file MATCHES "^scenario/")
      # Scenarios belong to an object-data set: tools/scenario puts them there.
    elseif(file STREQUAL "font/prop.fnt" OR file MATCHES "^pak\\.demo/")
      message(WARNING "data/${file} is ignored: the build makes it")
    else()
      list(APPEND shipped ${file})
    endif()
  endforeach()
  set(${out_var} ${shipped} PARENT_SCOPE)
endfunction()
