// Linked into every program of a sanitizer build (tests, the game, tools), ThreadSanitizer builds included. The
// sanitizers read these defaults before the program starts, so a program run by hand, under a debugger or spawned
// by a test behaves exactly as under CTest. Settings in the environment (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS,
// TSAN_OPTIONS) still take precedence; a suppressions file given there adds to the suppressions here.

extern "C" {

// Leak checking on; globals initialised in an order that depends on another file's globals are reported; an
// impossible allocation gives null as the plain heap does (the engine's out-of-memory path), not a report.
const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:strict_init_order=1:allocator_may_return_null=1";
}

const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks inside system libraries we do not own (display, GL, audio, fonts, the Vorbis encoder the tests use).
const char* __lsan_default_suppressions()
{
    return "leak:libSDL2\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libGLdispatch\n"
           "leak:libEGL\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libdrm\n"
           "leak:libLLVM\n"
           "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libopenal\n"
           "leak:libasound\n"
           "leak:libpulse\n"
           "leak:libvorbisenc\n";
}

// ThreadSanitizer: OpenAL Soft is not built with it. Its mixer thread and the thread calling into it share
// buffers that the library orders with atomics of its own, which ThreadSanitizer cannot see, so the memcpy calls
// it makes on both sides are reported as races. The library is treated as uninstrumented: calls it makes itself
// are neither checked nor taken as synchronisation, while every access of ours stays checked.
const char* __tsan_default_suppressions()
{
    return "called_from_lib:libopenal.so\n";
}

}  // extern "C"
