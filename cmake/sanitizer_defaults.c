/* Default options of the sanitizer runtime for every program of a sanitizer
   build. Trees and models are left to the process exit by design, so leak
   reports would only be noise. */
const char *__asan_default_options(void) { return "detect_leaks=0"; }
const char *__ubsan_default_options(void) { return "print_stacktrace=1"; }
