# Tests of the database access layer against the private PostgreSQL.
korva_gtest(NAME db_layer_tests LABEL db DB
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/param_scanner_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/query_values_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/query_naming_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/connection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/errors_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/threads_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layer_fixture.h
  LIBS korva_db)

# The demo template as the other suites get it.
korva_gtest(NAME db_demo_do_dia_tests LABEL db DB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/demo_do_dia_test.cpp)
