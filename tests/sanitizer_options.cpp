// Sanitizer settings built into every test binary, so they hold however the
// test is started (ctest, by hand, under a debugger).
extern "C" {
const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=1";
}
const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}
const char* __lsan_default_options() {
  return "suppressions=" DRIFT_LSAN_SUPPRESSIONS;
}
}
