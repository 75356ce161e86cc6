// What ends the process when the C++ runtime terminates it (an exception
// nothing catches: in practice std::bad_alloc from a container): one line
// that says so, in the program's words, then abort. The program and the
// FLTK part each have a runtime of their own, and each links this file: the
// handler is set in each copy as the copy is loaded, before any of its code runs.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace {

[[noreturn]] void report_and_abort()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type != nullptr) {
        // Nothing that allocates is called on the way to abort.
        std::fprintf(stderr, "KestrilonGUI: ended by an exception nothing handles (type %s)\n", type->name());
    } else {
        std::fputs("KestrilonGUI: ended by the C++ runtime (terminate)\n", stderr);
    }
    std::abort();
}

__attribute__((constructor)) void set_terminate_report()
{
    std::set_terminate(report_and_abort);
}

}  // namespace
