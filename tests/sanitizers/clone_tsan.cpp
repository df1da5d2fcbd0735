// clone() for the programs of the ThreadSanitizer build, linked into each of
// them ahead of the sanitizer's own.
//
// Qt starts a child process (QProcess) with clone(CLONE_VM | CLONE_VFORK): the
// child runs in the parent's memory until it execs. The sanitizer's clone
// interceptor (GCC 12's) treats every clone as a fork: it counts the calling
// thread into its fork state, and the child, still in the parent's memory,
// counts it out again, and so does the parent on return. From then on the
// thread that started the child has its counters at -1: the sanitizer ignores
// every interceptor on it (its mutexes, condition variables, allocations) and
// drops every report it would make. A test that started a simulator then got
// races reported between accesses our own mutexes order, and none of the
// races its main thread met.
//
// A clone that shares memory goes straight to the C library's clone; any
// other goes on to the sanitizer's. The sanitizer does not see such a child,
// which only execs or exits. Built without the sanitizer (scripts/build makes
// it when configuring the thread build).
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/types.h>

namespace {

using Clone = int (*)(int (*)(void*), void*, int, void*, ...);

Clone daBiblioteca() {
    static const Clone f = [] {
        void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        return libc ? reinterpret_cast<Clone>(dlsym(libc, "clone")) : nullptr;
    }();
    return f;
}

Clone doSanitizador() {
    static const Clone f = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    return f;
}

} // namespace

extern "C" int clone(int (*fn)(void*), void* pilha, int flags, void* arg, ...) {
    va_list resto;
    va_start(resto, arg);
    pid_t* tidPai = va_arg(resto, pid_t*);
    void* tls = va_arg(resto, void*);
    pid_t* tidFilho = va_arg(resto, pid_t*);
    va_end(resto);
    const Clone alvo = (flags & CLONE_VM) && daBiblioteca() ? daBiblioteca() : doSanitizador();
    return alvo(fn, pilha, flags, arg, tidPai, tls, tidFilho);
}
