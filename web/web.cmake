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
  # The blocking loop yields to the browser where the machine waits for
  # input or a delay. What runs inside a platform call's service (the
  # timer tick's routines) and the drawing under it never does, so it is
  # built without the means to be suspended: a third of the time of a
  # 256-colour menu went there.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=['pc::machine()','pc::Machine::Machine*','pc::Machine::service()','pc::Vga::*','putpixel*','INT_1C*']"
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

# The in-process test suites built for WebAssembly and run under node
# (scripts/web_test.sh): the goldens and literal-form tests checked on
# the page's arithmetic. Off unless asked; the page needs none of it.
option(PIC_WEB_TESTS "Build the in-process test suites for node (configure with -fexceptions)" OFF)
if(PIC_WEB_TESTS)
  set(GTEST_SRC /usr/src/googletest/googletest)
  add_library(gtest_web STATIC ${GTEST_SRC}/src/gtest-all.cc ${GTEST_SRC}/src/gtest_main.cc)
  target_include_directories(gtest_web SYSTEM PUBLIC ${GTEST_SRC}/include PRIVATE ${GTEST_SRC})
  # The suites whose tests need no more of the host than node gives (the
  # others rename and replace files in ways its file layer does not serve).
  set(WEB_TEST_GROUPS bgi programs palette input ui levels filters geometry)
  file(WRITE ${PROJECT_BINARY_DIR}/web_suites.txt "${WEB_TEST_GROUPS}\n")   # what scripts/web_test.sh runs
  file(GLOB WEB_TEST_SUPPORT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  foreach(group ${WEB_TEST_GROUPS})
    file(GLOB group_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${group}/*.cpp)
    add_executable(${group}_tests_web ${group_sources} ${WEB_TEST_SUPPORT})
    set_target_properties(${group}_tests_web PROPERTIES SUFFIX .js)
    target_include_directories(${group}_tests_web PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${group}_tests_web PRIVATE PIC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    target_compile_options(${group}_tests_web PRIVATE -include ${WEB_DIR}/sin_procesos.h)
    target_link_libraries(${group}_tests_web PRIVATE pictool gtest_web)
    target_link_options(${group}_tests_web PRIVATE -O2 -sASYNCIFY -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
                        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608 -sASSERTIONS=1 --profiling-funcs)
  endforeach()
endif()
