# The module itself: one shared library exporting DBSync,
# Ex_F_ProducaoAutomatizada and LibExit, with every subsystem linked in and
# nothing else visible. Included by the top-level CMakeLists.txt after all
# src/ folders.
add_library(korva_producao SHARED
  ${CMAKE_CURRENT_LIST_DIR}/exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports.h
  ${CMAKE_CURRENT_LIST_DIR}/module_lifetime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_lifetime.h)
korva_strict(korva_producao)
set_target_properties(korva_producao PROPERTIES
  AUTOMOC ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${KORVA_MODULE_OUTPUT_DIR})
target_link_libraries(korva_producao PRIVATE korva_console korva_dialogs korva_module)
target_link_options(korva_producao PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)

# Module texts in Spanish and English, compiled in as :/i18n/korva_<lang>.qm.
# lupdate scans the sources of every library of the module.
set(korva_tr_sources ${CMAKE_CURRENT_LIST_DIR}/exports.cpp)
foreach(lib korva_module korva_dialogs korva_devices korva_labels korva_reading korva_console)
  if(TARGET ${lib})
    get_target_property(src ${lib} SOURCES)
    get_target_property(dir ${lib} SOURCE_DIR)
    foreach(f ${src})
      if(f MATCHES "\\.(cpp|h)$")
        if(IS_ABSOLUTE ${f})
          list(APPEND korva_tr_sources ${f})
        else()
          list(APPEND korva_tr_sources ${dir}/${f})
        endif()
      endif()
    endforeach()
  endif()
endforeach()
qt_add_translations(korva_producao
  TS_FILES ${KORVA_SOURCE_DIR}/translations/korva_es.ts ${KORVA_SOURCE_DIR}/translations/korva_en.ts
  SOURCES ${korva_tr_sources}
  RESOURCE_PREFIX /i18n
  LUPDATE_OPTIONS -no-obsolete -locations none)
