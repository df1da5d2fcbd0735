#pragma once
// The module's whole outer surface: three functions with C linkage that the
// ERP host looks up after loading the shared library.
//
//   DBSync(app, handle, reserved)            hand over the host's open PGconn*
//   Ex_F_ProducaoAutomatizada(app, modal)    open the production console
//   LibExit()                                before the host unloads the module
//
// The first and third arguments carry nothing the module uses. DBSync lets a
// database error propagate to the host as a C++ exception (korva::db::DatabaseError,
// a std::runtime_error).
struct pg_conn;

extern "C" {
using DBSyncFn = void (*)(void* AppHandle, pg_conn* Handle, void* Reserved);
using ExFProducaoAutomatizadaFn = void (*)(void* AppHandle, bool Modal);
using LibExitFn = void (*)();

__attribute__((visibility("default"))) void DBSync(void* AppHandle, pg_conn* Handle,
                                                   void* Reserved);
__attribute__((visibility("default"))) void Ex_F_ProducaoAutomatizada(void* AppHandle,
                                                                      bool Modal);
__attribute__((visibility("default"))) void LibExit();
}

// File name of the module's shared library, looked up beside the host executable.
inline constexpr const char* kModuleLibraryName = "libkorva_producao.so";
