# SDL_mixer's own leak (tests/sanitize/lsan.supp) is named only on a whole stack, and SDL is
# built without frame pointers: under the sanitizers these tests unwind the slow way.
set(TEST_PROPERTIES ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
