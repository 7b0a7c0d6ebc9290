// The sanitizers' settings, built into every test program of a sanitizer build: any finding
// fails the test that makes it, and LeakSanitizer passes over only what the system's
// libraries keep until the program ends (tests/leak-suppressions.txt).

extern "C" {

const char* __asan_default_options()
{
    return "detect_leaks=1:check_initialization_order=1";
}

const char* __lsan_default_options()
{
    return "suppressions=" HV_LEAK_SUPPRESSIONS ":print_suppressions=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

}
