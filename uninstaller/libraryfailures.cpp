// The C++ library's failure paths, as this program has them. It catches no
// exception: one the library throws (an allocation or a vector's size that
// fails) ends the program through std::terminate, which aborts. The
// library's own versions of these functions do the same, but drag in what
// the uninstaller never uses: the default terminate handler prints the
// exception's demangled type name (the demangler, about 46 KB), and the
// helpers that throw build std::string messages (the string instantiations
// and std::random_device behind them, about 80 KB). Here each aborts at once,
// as the uncaught exception would have.
#include <stdlib.h>

namespace __gnu_cxx {
void __verbose_terminate_handler() { abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { abort(); }
void __throw_bad_array_new_length() { abort(); }
void __throw_length_error(const char*) { abort(); }
}  // namespace std
