# The page: pictool as WebAssembly (pictool.js + pictool.wasm), its data
# and samples packed in pictool.data, and the page's own files beside them.
# Included from the top-level CMakeLists.txt when building with emcmake.
set(WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(WEB_PAGE_FILES ${WEB_DIR}/index.html ${WEB_DIR}/pagina.js ${WEB_DIR}/pagina.css)
set(WEB_PACKED)
foreach(f ${PIC_DATA_FILES})
  get_filename_component(name ${f} NAME)
  list(APPEND WEB_PACKED "SHELL:--preload-file ${f}@/pictool/${name}")
endforeach()
# The two samples the workbench opens on, named as the run script names them.
list(APPEND WEB_PACKED "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data/samples/paisaje.tga@/pictool/PAISAJE.TGA"
                       "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data/samples/carta.tga@/pictool/CARTA.TGA")

set_target_properties(pictool_program PROPERTIES SUFFIX .js)
target_compile_options(pictool_program PRIVATE -O3)
target_link_options(pictool_program PRIVATE
  -O3
  # The blocking loop yields to the browser where the machine waits.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=4194304
  -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,callMain
  -sEXPORTED_FUNCTIONS=_main,_pic_console_byte
  ${WEB_PACKED})
set_property(TARGET pictool_program APPEND PROPERTY LINK_DEPENDS ${PIC_DATA_FILES})

# The page's own files, copied whenever they change.
add_custom_target(web_page ALL COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_PAGE_FILES} ${PROJECT_BINARY_DIR}
                  DEPENDS ${WEB_PAGE_FILES})
add_dependencies(pictool_program web_page)
