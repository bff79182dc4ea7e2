# The build folder is the program folder: the program itself, the shipped
# data/ copied next to it, the generated font (tools/fontconv) and the demo
# object data (tools/demoset) with its scenarios (tools/scenario). Nothing is
# generated into the source tree.
set(KOL_PROGRAM_DIR ${CMAKE_BINARY_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/ShippedFiles.cmake)
kol_shipped_files(${CMAKE_SOURCE_DIR}/data KOL_SHIPPED_FILES)
set(KOL_SHIPPED_OUTPUTS)
foreach(file ${KOL_SHIPPED_FILES})
  get_filename_component(folder ${KOL_PROGRAM_DIR}/${file} DIRECTORY)
  add_custom_command(OUTPUT ${KOL_PROGRAM_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/data/${file} ${KOL_PROGRAM_DIR}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${file}
    VERBATIM)
  list(APPEND KOL_SHIPPED_OUTPUTS ${KOL_PROGRAM_DIR}/${file})
endforeach()
add_custom_target(kolvarion_shipped_data ALL DEPENDS ${KOL_SHIPPED_OUTPUTS})

# Everything the program folder holds; the program and the tests need it.
add_custom_target(kolvarion_program_folder ALL)
add_dependencies(kolvarion_program_folder kolvarion_shipped_data)
foreach(part kolvarion_font kolvarion_demo_set kolvarion_scenarios)
  if(TARGET ${part})
    add_dependencies(kolvarion_program_folder ${part})
  endif()
endforeach()
add_dependencies(kolvarion kolvarion_program_folder)
if(TARGET kolvarion_contact_sheet)
  add_dependencies(kolvarion_contact_sheet kolvarion_program_folder)
endif()
